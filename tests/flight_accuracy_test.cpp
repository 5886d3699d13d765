// The flight of a table from its own points, and the accuracy check of the
// Verlet tables: against closed forms and the 40-digit references.
#include "flight_accuracy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "flight_meter.h"
#include "trajectory_problems.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180;
constexpr std::uint64_t kRows = trajectory::most_rows(std::uint64_t{1} << 30);

// The figures of a closed form's points, measured as a table's are.
template <class Model>
trajectory::TableFlight measured(const Model& model, double dt) {
  trajectory::Sampled<Model> motion{model, dt};
  trajectory::PointLimit all{kRows};
  trajectory::FlightMeter<trajectory::PointLimit> meter(all);
  return meter.flight(trajectory::run_table(motion, meter));
}

// The landing and the apex between the points are those of the curve
// through them: exact for the drag-free parabola at any step, and within
// the step's cube for the linear drag's exact solution.
TEST(FlightMeter, FindsTheLandingAndTheApexBetweenThePoints) {
  for (const double dt : {0.5, 0.3, 0.1, 0.01, 1e-3, 1e-5}) {
    SCOPED_TRACE(dt);
    const double speed = 20, angle = 45 * kDegree;
    const trajectory::TableFlight free = measured(trajectory::FreeFlight(speed, angle), dt);
    ASSERT_EQ(free.end, trajectory::FlightEnd::kLanded);
    const double vy = speed * std::sin(angle), vx = speed * std::cos(angle);
    const double tolerance = 1e-9;
    EXPECT_NEAR(free.figures.time, 2 * vy / trajectory::g, tolerance);
    EXPECT_NEAR(free.figures.range, 2 * vx * vy / trajectory::g, tolerance * 20);
    EXPECT_NEAR(free.figures.apex, vy * vy / (2 * trajectory::g), tolerance * 10);
    // 1 20 45 with k = 0,1 (tests/reference/linear_drag_flights.txt).
    const trajectory::TableFlight linear =
        measured(trajectory::LinearDragExact(1, speed, angle, 0.1), dt);
    ASSERT_EQ(linear.end, trajectory::FlightEnd::kLanded);
    const double relative = dt * dt * dt + 1e-12;
    EXPECT_NEAR(linear.figures.time, 2.7576128594871471538, 2.76 * relative);
    EXPECT_NEAR(linear.figures.range, 34.083382414110610222, 34.1 * relative);
    EXPECT_NEAR(linear.figures.apex, 9.3119175698693135615, 9.3 * relative);
  }
}

// A flight so low that many points lie between the ground and -eps, the
// frame's landing tolerance: the landing is where the height reaches 0.
TEST(FlightMeter, LandsALowFlightAtTheGroundNotAtTheTolerance) {
  for (const double speed : {1e-5, 1e-3, 2e-5}) {
    SCOPED_TRACE(speed);
    const trajectory::Inputs in{1, speed, 45 * kDegree, 0, 0, 1e-8};
    const trajectory::TableFlight f = trajectory::fly(trajectory::problem(1), in, kRows);
    ASSERT_EQ(f.end, trajectory::FlightEnd::kLanded);
    const double vy = speed * std::sin(in.angle);
    EXPECT_NEAR(f.figures.time, 2 * vy / trajectory::g, 1e-9 * vy);
    EXPECT_NEAR(f.figures.apex, vy * vy / (2 * trajectory::g), 1e-9 * vy * vy);
  }
}

TEST(FlightMeter, TellsALaunchRowOnlyAndAnUnfinishedFlight) {
  // The first point after the launch is already below the ground.
  EXPECT_EQ(measured(trajectory::FreeFlight(1, 45 * kDegree), 1).end,
            trajectory::FlightEnd::kLaunchOnly);
  // Points that stop in the air.
  trajectory::Sampled<trajectory::FreeFlight> motion{trajectory::FreeFlight(20, 1), 0.01};
  trajectory::PointLimit few{10};
  trajectory::FlightMeter<trajectory::PointLimit> meter(few);
  EXPECT_EQ(meter.flight(trajectory::run_table(motion, meter)).end,
            trajectory::FlightEnd::kUnfinished);
}

// The Verlet tables against the true flight: quiet within 1 %, a warning
// beyond, and the advised step is one that does, while the next larger
// round step does not (or is no smaller than the step entered).
TEST(FlightAccuracy, WarnsBeyondOnePerCentAndAdvisesTheLargestRoundStepThatDoes) {
  struct Case {
    trajectory::Inputs in;
    int problem;
    bool off;
  };
  const Case cases[] = {
      // The README's example: problem 4 is 1,0 % low in its apex at dt 0,01.
      {{1, 20, 45 * kDegree, 0.1, 0.01, 0.1}, 2, true},
      {{1, 20, 45 * kDegree, 0.1, 0.01, 0.1}, 4, true},
      {{1, 20, 45 * kDegree, 0.1, 0.01, 0.01}, 2, false},
      {{1, 20, 45 * kDegree, 0.1, 0.01, 0.01}, 4, true},
      {{1, 20, 45 * kDegree, 0.1, 0.01, 0.009}, 4, false},
      {{1, 20, 45 * kDegree, 0.1, 0.01, 0.001}, 2, false},
      {{1, 20, 45 * kDegree, 0.1, 0.01, 0.001}, 4, false},
      // No drag at all: the scheme's start still costs 3,5 % at dt 0,1.
      {{1, 20, 45 * kDegree, 0, 0, 0.1}, 2, true},
      // Strong drag, where the first step already goes below the ground.
      {{1, 20, 45 * kDegree, 0.1, 10, 0.1}, 4, true},
      {{0.01, 500, 45 * kDegree, 0, 1, 0.1}, 4, true},
      {{1, 20, 45 * kDegree, 1, 0, 0.0999}, 2, true},
      {{100, 500, 5 * kDegree, 0.001, 0.001, 0.5}, 4, true},
      {{0.145, 40, 35 * kDegree, 0.0013, 0.0013, 0.001}, 4, false},
      // Nearly vertical: the range is left out, the rest compared.
      {{1, 20, 90 * kDegree, 0.1, 0.01, 0.1}, 2, true},
  };
  for (const Case& c : cases) {
    const trajectory::Problem& p = trajectory::problem(c.problem);
    SCOPED_TRACE(testing::Message() << "problem " << c.problem << ": " << c.in.mass << " "
                                    << c.in.speed << " " << c.in.angle / kDegree << " "
                                    << c.in.kLinear << " " << c.in.kQuadratic << " " << c.in.dt);
    const trajectory::TableFlight flight = trajectory::fly(p, c.in, kRows);
    const std::optional<trajectory::Accuracy> a =
        trajectory::check_accuracy(p, c.in, flight, kRows);
    ASSERT_EQ(a.has_value(), c.off);
    if (!a) continue;
    ASSERT_GT(a->better_dt, 0);
    ASSERT_LT(a->better_dt, c.in.dt);
    // The advice does: the flight at that step has no accuracy warning.
    trajectory::Inputs advised = c.in;
    advised.dt = a->better_dt;
    EXPECT_FALSE(trajectory::check_accuracy(p, advised, trajectory::fly(p, advised, kRows), kRows));
    // And it is of one significant digit, the largest that does: the next
    // one up fails, or is no smaller than the step entered.
    const double exponent = std::floor(std::log10(a->better_dt));
    const double digit = std::round(a->better_dt / std::pow(10, exponent));
    EXPECT_NEAR(a->better_dt, digit * std::pow(10, exponent), 1e-9 * a->better_dt);
    trajectory::Inputs larger = c.in;
    larger.dt = (digit + 1) * std::pow(10, exponent);
    if (larger.dt < c.in.dt) {
      EXPECT_TRUE(trajectory::check_accuracy(p, larger, trajectory::fly(p, larger, kRows), kRows));
    }
  }
}

// A negative coefficient is measured like any other: the throw is
// warned of, with the step that brings it within 1 %; a push that never
// lets the true body land is said to be unchecked.
TEST(FlightAccuracy, NegativeDragIsMeasuredOrSaidToBeUnchecked) {
  const trajectory::Inputs pushed{1, 20, 45 * kDegree, -0.1, -0.01, 0.1};
  for (const int number : {2, 4}) {
    const trajectory::Problem& p = trajectory::problem(number);
    const auto a = trajectory::check_accuracy(p, pushed, trajectory::fly(p, pushed, kRows), kRows);
    ASSERT_TRUE(a.has_value()) << number;
    EXPECT_FALSE(a->unchecked);
    EXPECT_GT(a->better_dt, 0);
    trajectory::Inputs better = pushed;
    better.dt = a->better_dt;
    EXPECT_FALSE(trajectory::check_accuracy(p, better, trajectory::fly(p, better, kRows), kRows))
        << number;
  }
  // 20 m/s upwards at 45 degrees against g m/k = 9,8 m/s: never down.  Its
  // table held against nothing, whatever it shows (one that landed here).
  const trajectory::Inputs never_down{1, 20, 45 * kDegree, -1, -1, 0.1};
  for (const int number : {2, 4}) {
    const trajectory::Problem& p = trajectory::problem(number);
    const auto a =
        trajectory::check_accuracy(p, never_down, trajectory::fly(p, pushed, kRows), kRows);
    ASSERT_TRUE(a.has_value()) << number;
    EXPECT_TRUE(a->unchecked) << number;
  }
}

// No measure where there is nothing to hold a table against, and none for
// the closed forms.
TEST(FlightAccuracy, SilentWithoutATrueFlight) {
  const trajectory::Inputs cases[] = {
      {1, 20, 180 * kDegree, 0.1, 0.01, 0.1},  // along the ground
      {-1, 20, 45 * kDegree, 0.1, 0.01, 0.1},
      {1, 20, 45 * kDegree, 0.1, 0.01, -0.1},
  };
  for (const trajectory::Inputs& in : cases) {
    for (const trajectory::Problem& p : trajectory::kProblems) {
      EXPECT_FALSE(trajectory::check_accuracy(p, in, trajectory::fly(p, in, 1000), kRows))
          << p.number;
    }
  }
  const trajectory::Inputs coarse{1, 20, 45 * kDegree, 0.1, 0.01, 1};
  EXPECT_FALSE(trajectory::check_accuracy(trajectory::problem(3), coarse,
                                          trajectory::fly(trajectory::problem(3), coarse, kRows),
                                          kRows));
}

}  // namespace
