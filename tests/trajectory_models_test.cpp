// The four models: their first steps worked out by hand, and the relations
// between them that physics and the schemes fix exactly.
#include "trajectory_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using trajectory::g;
using LinearDragVerlet = trajectory::Verlet<trajectory::LinearDrag>;
using QuadraticDragVerlet = trajectory::Verlet<trajectory::QuadraticDrag>;

constexpr double kPi = 3.141592653589793;
constexpr double kAngle30 = 30.0 / 180 * kPi;

// The launch velocity at 30 degrees and 10 m/s.
const double kVx = 10 * std::cos(kAngle30);  // 5*sqrt(3)
const double kVy = 10 * std::sin(kAngle30);  // 5

TEST(Models, FreeFlightByHand) {
  trajectory::FreeFlight model(10, kAngle30);
  const trajectory::Position p = model.at(0.5);
  EXPECT_NEAR(p.x, 4.330127018922193, 1e-13);  // 10 * 0.5 * cos 30°
  EXPECT_NEAR(p.y, 2.5 - 9.80665 * 0.25 / 2, 1e-13);
}

TEST(Models, LinearDragVerletFirstTwoStepsByHand) {
  // k/m = 0.5, dt = 0.1.
  LinearDragVerlet model({1.0 / 2}, 10, kAngle30, 0.1);
  trajectory::Position p = model.step();
  // x1 = vx*dt - (k/m)*vx*dt^2 = 0.095 vx;  y1 = vy*dt - ((k/m)*vy + g)*dt^2.
  EXPECT_NEAR(p.x, 0.095 * kVx, 1e-13);
  EXPECT_NEAR(p.y, 0.5 - (2.5 + 9.80665) * 0.01, 1e-13);
  // The velocity estimate is now (x1 + vx*dt) / (2 dt) = 0.975 vx and
  // (y1 + vy*dt) / (2 dt) = 4.3846675.
  p = model.step();
  EXPECT_NEAR(p.x, 0.19 * kVx - 0.5 * 0.975 * kVx * 0.01, 1e-13);
  EXPECT_NEAR(p.y, 2 * 0.3769335 - (0.5 * 4.3846675 + 9.80665) * 0.01, 1e-13);
}

// The closed form against the exact solution evaluated at 50 digits by
// mpmath (reference/linear_drag_exact.py made the fixture), for k/m from
// 1e-12 to 1e3 per second, both signs, 0, and both sides of the switch-over.
// Where |k/m| >= 1e-3 the formula as written loses less than 1e-8 m; below
// it the evaluation without cancellation loses nothing a table could show:
// within 1e-11 m, or 1e-12 of the value where it is large.
TEST(Models, LinearDragExactMatchesTheHighPrecisionReference) {
  std::ifstream in(std::string(REFERENCE_DIR) + "/linear_drag_exact.txt");
  ASSERT_TRUE(in) << "no reference fixture";
  int checked = 0;
  int small = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string mass, speed, angle, k, t, x, y;
    fields >> mass >> speed >> angle >> k >> t >> x >> y;
    const auto number = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
    const trajectory::LinearDragExact model(number(mass), number(speed), number(angle), number(k));
    const trajectory::Position p = model.at(number(t));
    const bool as_written = std::fabs(number(k) / number(mass)) >= 1e-3;
    const double absolute = as_written ? 1e-8 : 1e-11;
    small += as_written ? 0 : 1;
    const double x_ref = number(x);
    const double y_ref = number(y);
    EXPECT_NEAR(p.x, x_ref, std::max(absolute, 1e-12 * std::fabs(x_ref))) << line;
    EXPECT_NEAR(p.y, y_ref, std::max(absolute, 1e-12 * std::fabs(y_ref))) << line;
    ++checked;
  }
  EXPECT_GE(checked, 100);
  EXPECT_GE(small, 40);
}

// Two closed forms agree within `tolerance` at every t of a flight.
template <class A, class B>
void expect_close_along(const A& a, const B& b, double tolerance) {
  for (int n = 0; n < 300; ++n) {
    const double t = n * 0.01;
    const trajectory::Position p = a.at(t);
    const trajectory::Position q = b.at(t);
    ASSERT_NEAR(p.x, q.x, tolerance) << "t " << t;
    ASSERT_NEAR(p.y, q.y, tolerance) << "t " << t;
  }
}

// Where the evaluation changes, at |k/m| = 1e-3, the table does not jump:
// the two sides agree within what the fifth decimal could show.
TEST(Models, LinearDragExactHasNoJumpAtTheSwitchOver) {
  for (const double sign : {1.0, -1.0}) {
    const double below = sign * std::nextafter(1e-3, 0.0);
    const trajectory::LinearDragExact small(2, 20, 0.7853981633974483, 2 * below);
    const trajectory::LinearDragExact written(2, 20, 0.7853981633974483, 2 * sign * 1e-3);
    expect_close_along(small, written, 1e-8);
  }
}

// At k = 0 the exact solution is the drag-free parabola: problem 3's
// positions are problem 1's.
TEST(Models, LinearDragExactWithoutDragIsTheParabola) {
  const trajectory::LinearDragExact exact(1, 20, 0.7853981633974483, 0);
  const trajectory::FreeFlight free(20, 0.7853981633974483);
  expect_close_along(exact, free, 1e-13);
}

// phi2 by its series and by expm1 meet where the one hands over to the
// other; both against the closed value where it is accurate.
TEST(Models, Phi2IsContinuousWhereItsEvaluationChanges) {
  using trajectory::LinearDragExact;
  EXPECT_EQ(LinearDragExact::phi2(0), 0.5);
  EXPECT_EQ(LinearDragExact::phi1(0), 1.0);
  for (const double a : {0.5, -0.5}) {
    const double inside = LinearDragExact::phi2(std::nextafter(a, 0.0));
    const double outside = LinearDragExact::phi2(a);
    EXPECT_NEAR(inside, outside, 1e-15 * std::fabs(outside)) << a;
    EXPECT_NEAR(outside, (std::exp(-a) - 1 + a) / (a * a), 1e-14) << a;
  }
}

TEST(Models, QuadraticDragVerletFirstStepByHand) {
  // k/m = 0.1 and the entered speed 10: the drag acceleration is 0.1*10*v.
  QuadraticDragVerlet model({0.1 / 1}, 10, kAngle30, 0.1);
  const trajectory::Position p = model.step();
  EXPECT_NEAR(p.x, 0.09 * kVx, 1e-13);
  EXPECT_NEAR(p.y, 0.5 - (5 + 9.80665) * 0.01, 1e-13);
  // The speed of the next step is that of the new velocity estimate,
  // (x1 + vx dt) / (2 dt) = 0.95 vx and (y1 + vy dt) / (2 dt) = 4.2596675.
  EXPECT_NEAR(model.speed(), std::hypot(0.95 * kVx, 4.2596675), 1e-13);
}

// Without drag the Verlet start point, one step back along the launch line,
// leaves gravity out; the scheme then gives y_n = vy t - g t^2/2 - g dt t/2
// exactly, and x_n = vx t: the closed form shifted by a known first-order term.
TEST(Models, DragFreeVerletIsTheClosedFormLessAKnownTerm) {
  const double dt = 0.01;
  trajectory::FreeFlight exact(20, 0.7);
  LinearDragVerlet verlet({0.0 / 3}, 20, 0.7, dt);
  double t = 0;
  for (int n = 1; n <= 300; ++n) {
    t = t + dt;
    const trajectory::Position e = exact.at(t);
    const trajectory::Position v = verlet.step();
    ASSERT_NEAR(v.x, e.x, 1e-11 * n) << "step " << n;
    ASSERT_NEAR(v.y, e.y - g * dt * t / 2, 1e-11 * n) << "step " << n;
  }
}

// With k = 0 both Verlet models are the same drag-free scheme, bit for bit.
TEST(Models, BothVerletSchemesAgreeExactlyWithoutDrag) {
  LinearDragVerlet linear({0.0 / 2}, 15, 1.1, 0.003);
  QuadraticDragVerlet quadratic({0.0 / 2}, 15, 1.1, 0.003);
  for (int n = 1; n <= 1000; ++n) {
    const trajectory::Position a = linear.step();
    const trajectory::Position b = quadratic.step();
    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.x), std::bit_cast<std::uint64_t>(b.x));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.y), std::bit_cast<std::uint64_t>(b.y));
  }
}

// A force that reads the position and the time, as a wind or an air that
// thins with height would: a = (c t, -w^2 y).  Asked at the point that each
// step starts from, at that point's time, it gives the scheme recurrences
// that are solved exactly:
//   x_{n+1} - 2 x_n + x_{n-1} = dt^2 c t_n:  x_n = vx t + c (t^3 - dt^2 t) / 6;
//   y_{n+1} = (2 - w^2 dt^2) y_n - y_{n-1}:  y_n = vy dt sin(n q) / sin(q),
// with cos(q) = 1 - w^2 dt^2 / 2.  A force that does not read the speed is
// given none.
struct PushAndSpring {
  static constexpr bool kReadsSpeed = false;
  double push;    // c, m/s^3
  double spring;  // w^2, 1/s^2
  double* speed_seen;

  [[nodiscard]] trajectory::Acceleration acceleration(trajectory::Position r,
                                                      trajectory::Velocity v, double t) const {
    *speed_seen = v.speed;
    return {push * t, -spring * r.y};
  }
};

TEST(Models, VerletAsksTheForceAtThePositionAndTimeItStepsFrom) {
  const double dt = 0.01;
  double speed_seen = 0;
  trajectory::Verlet<PushAndSpring> verlet({.push = 3, .spring = 4, .speed_seen = &speed_seen}, 10,
                                           kAngle30, dt);
  const double q = std::acos(1 - 4 * dt * dt / 2);
  double t = 0;
  for (int n = 1; n <= 300; ++n) {
    t = t + dt;
    const trajectory::Position p = verlet.step();
    ASSERT_NEAR(p.x, kVx * t + 3 * (t * t * t - dt * dt * t) / 6, 1e-10) << "step " << n;
    ASSERT_NEAR(p.y, kVy * dt * std::sin(n * q) / std::sin(q), 1e-10) << "step " << n;
    ASSERT_TRUE(std::isnan(speed_seen)) << "step " << n;
  }
}

// Verlet with a velocity that lags a step is first-order accurate: halving
// the step halves its distance from the exact linear-drag solution.
TEST(Models, LinearDragVerletConvergesToTheExactSolutionAtFirstOrder) {
  auto error_at_one_second = [](double dt) {
    LinearDragVerlet verlet({0.3 / 1.5}, 20, 0.8, dt);
    trajectory::LinearDragExact exact(1.5, 20, 0.8, 0.3);
    const int steps = static_cast<int>(std::lround(1.0 / dt));
    trajectory::Position v{0, 0};
    for (int n = 0; n < steps; ++n) v = verlet.step();
    const trajectory::Position e = exact.at(steps * dt);
    return std::hypot(v.x - e.x, v.y - e.y);
  };
  const double coarse = error_at_one_second(0.01);
  const double fine = error_at_one_second(0.005);
  EXPECT_GT(coarse, 1e-3);
  EXPECT_NEAR(coarse / fine, 2.0, 0.05);
}

}  // namespace
