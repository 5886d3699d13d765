// The true flights against flights computed independently at 40 digits
// (tests/reference/drag_flights.py: Lambert's W for the linear drag, the
// quadratic drag's hodograph by quadrature).
#include "true_flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;

using Flight = std::optional<trajectory::FlightFigures> (*)(double, double, double);

// Each data row holds eight numbers: mass, speed, angle in degrees, drag coefficient, then the
// expected time, range, apex time and apex height. The apex time is read only to reach the column
// after it and is not compared. A failed ASSERT leaves this helper at once, so the rows after it
// go unchecked.
void expect_reference_flights(const std::string& file, Flight flight, double tolerance) {
  std::ifstream in(std::string(REFERENCE_DIR) + "/" + file);
  ASSERT_TRUE(in) << file;
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double mass = 0, speed = 0, degrees = 0, k = 0, time = 0, range = 0, apex_t = 0, apex = 0;
    fields >> mass >> speed >> degrees >> k >> time >> range >> apex_t >> apex;
    ASSERT_FALSE(fields.fail()) << line;
    SCOPED_TRACE(std::string(file).append(": ").append(line));
    // The flight functions take the coefficient per unit mass and the angle in radians, so 45
    // degrees goes in as about 0.785.
    const std::optional<trajectory::FlightFigures> f = flight(k / mass, speed, degrees / 180 * kPi);
    ASSERT_TRUE(f.has_value());
    // The tolerance is relative: at 1e-13, an expected time of 2 may be off by 2e-13.
    EXPECT_NEAR(f->time, time, tolerance * time);
    EXPECT_NEAR(f->range, range, tolerance * range);
    EXPECT_NEAR(f->apex, apex, tolerance * apex);
    ++cases;
  }
  // Without this count, a file holding only comments would pass with nothing compared.
  EXPECT_GE(cases, 10);
}

TEST(TrueFlight, LinearDragAgreesWithLambertW) {
  expect_reference_flights("linear_drag_flights.txt", trajectory::linear_drag_flight, 1e-13);
}

// The air pushing the body (a negative coefficient), against mpmath's
// root of the closed form and its Taylor-series integration
// (tests/reference/negative_drag_flights.py).
TEST(TrueFlight, NegativeDragAgreesWithHighPrecision) {
  std::ifstream in(std::string(REFERENCE_DIR) + "/negative_drag_flights.txt");
  ASSERT_TRUE(in) << "no negative_drag_flights.txt";
  constexpr double kPi = 3.141592653589793;
  int checked = 0;
  // Rows here start with the law's name and have no apex time column. Extraction by words skips
  // blank lines but not comments, so the file must hold rows alone.
  for (std::string law; in >> law;) {
    double mass = 0, speed = 0, degrees = 0, k = 0, time = 0, range = 0, apex = 0;
    in >> mass >> speed >> degrees >> k >> time >> range >> apex;
    SCOPED_TRACE(law + " " + std::to_string(k));
    // Any word other than "linear" selects the quadratic law.
    const auto flight =
        law == "linear" ? trajectory::linear_drag_flight(k / mass, speed, degrees / 180 * kPi)
                        : trajectory::quadratic_drag_flight(k / mass, speed, degrees / 180 * kPi);
    ASSERT_TRUE(flight.has_value());
    const double tolerance = law == "linear" ? 1e-13 : 1e-9;
    EXPECT_NEAR(flight->time, time, tolerance * time);
    EXPECT_NEAR(flight->range, range, tolerance * range);
    EXPECT_NEAR(flight->apex, apex, tolerance * apex);
    ++checked;
  }
  // The exact count catches a file that ends early.
  EXPECT_EQ(checked, 6);
}

TEST(TrueFlight, QuadraticDragAgreesWithTheHodographByQuadrature) {
  expect_reference_flights("quadratic_drag_flights.txt", trajectory::quadratic_drag_flight, 1e-9);
}

// No flight to measure: none rather than a made-up figure.
TEST(TrueFlight, NoneWithoutAFlight) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double k_per_mass, speed, angle;
  } cases[] = {
      {0.1, 20, 0},   {0.1, 20, -0.5}, {0.1, 0, 0.7},  {0.1, -20, 0.7}, {-1, 20, 0.7},
      {nan, 20, 0.7}, {0.1, inf, 0.7}, {inf, 20, 0.7}, {0.1, 20, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k_per_mass << " " << c.speed << " " << c.angle);
    EXPECT_FALSE(trajectory::linear_drag_flight(c.k_per_mass, c.speed, c.angle).has_value());
    EXPECT_FALSE(trajectory::quadratic_drag_flight(c.k_per_mass, c.speed, c.angle).has_value());
  }
}

}  // namespace
