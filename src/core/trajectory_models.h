// The physics: four models of a body thrown from the origin with speed
// `speed` at `angle` (radians) above the horizon, gravity g down the y axis.
//
// Two kinds of model:
// - closed forms give the position as a function of time: at(t);
// - Verlet steppers, one scheme for every force (an acceleration from the
//   position, the velocity and the time), carry their state and their time
//   step, and advance one step at a time: step(), dt().
//
// All arithmetic is in doubles, in exactly the order of the formulas as
// written; the build keeps the compiler from fusing or reordering it, so the
// same inputs give the same positions on every machine.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace trajectory {

inline constexpr double g = 9.80665;  // gravitational acceleration, m/s^2

struct Position {
  double x;
  double y;
};

// No air resistance, closed form.  The gravity is g unless another is
// given (a table made with g rounded, to be recognised as such).
struct FreeFlight {
  double speed, c, s;
  double gravity = g;

  FreeFlight(double speed, double angle, double gravity = g)
      : speed(speed), c(std::cos(angle)), s(std::sin(angle)), gravity(gravity) {}

  [[nodiscard]] Position at(double t) const {
    return {speed * t * c, speed * t * s - gravity * t * t / 2};
  }
};

// Drag force -k*v: the exact solution of m*r'' = -k*r' - m*g from the origin.
//
// Where |k/m| >= 1e-3 per second it is evaluated by the formula of the
// tables as they have always been written; there its error stays below
// 1e-8 m, and the tables users hold keep their bytes.  Below that, 0 and
// negative values included, the formula would subtract nearly equal terms
// and multiply them by (m/k)^2, so with a = (k/m)*t the same solution is
// evaluated without cancellation:
//   x = vx0*t*phi1(a),  y = vy0*t*phi1(a) - g*t^2*phi2(a),
//   phi1(a) = (1 - e^-a)/a,  phi2(a) = (e^-a - 1 + a)/a^2;
// at k = 0 that is the drag-free parabola vx0*t, vy0*t - g*t^2/2.
class LinearDragExact {
 public:
  // Below this |k/m|, in 1/s, the evaluation without cancellation is used.
  static constexpr double kSmallDragPerMass = 1e-3;

  LinearDragExact(double body_mass, double speed, double angle, double drag, double gravity = g)
      : gravity_(gravity),
        mass_(body_mass),
        k_(drag),
        k_per_mass_(drag / body_mass),
        small_(std::fabs(k_per_mass_) < kSmallDragPerMass),
        vx0_(std::cos(angle) * speed),
        vy0_(std::sin(angle) * speed) {}

  [[nodiscard]] Position at(double t) const {
    if (small_) {
      const double a = k_per_mass_ * t;
      const double p1 = phi1(a);
      return {vx0_ * t * p1, vy0_ * t * p1 - gravity_ * t * t * phi2(a)};
    }
    // The two exponents are formed as the formulas have always been written:
    // (-k*t)/m for x, -(k/m)*t for y.  Equal in exact arithmetic, they may
    // differ in the last bit, and a last bit can move a printed fifth
    // decimal; the tables that users hold stay the same bytes.
    const double x = (1 - std::exp(-k_ * t / mass_)) * (vx0_ * mass_ / k_);
    const double y =
        ((1 - std::exp(-(k_ / mass_) * t)) * (mass_ * gravity_ / k_ + vy0_) - t * gravity_) *
        (mass_ / k_);
    return {x, y};
  }

  // (1 - e^-a)/a, and its limit 1 at a = 0.
  static double phi1(double a) { return a == 0 ? 1.0 : -std::expm1(-a) / a; }

  // (e^-a - 1 + a)/a^2, and its limit 1/2 at a = 0.  Near 0 by its series
  // sum of (-a)^n/(n+2)!, whose terms fall at least 6-fold from the first
  // for |a| < 1/2 (22 terms reach below 1e-17 of the sum); elsewhere by
  // expm1, which there loses at most 2e-16/|a| of the value.
  static double phi2(double a) {
    if (std::fabs(a) < 0.5) {
      double term = 0.5;  // (-a)^0 / 2!
      double sum = term;
      for (int n = 1; n <= 22; ++n) {
        term = term * -a / (n + 2);
        sum += term;
      }
      return sum;
    }
    return (std::expm1(-a) + a) / (a * a);
  }

 private:
  double gravity_;
  double mass_, k_, k_per_mass_;
  bool small_;
  double vx0_, vy0_;
};

// A velocity as a force sees it: its components, and its magnitude where
// the force reads it (Force::kReadsSpeed); for a force that does not, the
// integrator gives no magnitude but a NaN, so that reading it anyway would
// show in every table.
struct Velocity {
  double x;
  double y;
  double speed;
};

struct Acceleration {
  double x;
  double y;
};

// A force, per unit mass: the right-hand side of the equation of motion
// r'' = a(r, v, t), gravity included, as a numerical integrator takes it.
// A model with wind, or with an air density that falls with height, is one
// more such type; its acceleration may read the position and the time as
// well as the velocity.
template <class F>
concept Force = requires(const F& force, Position r, Velocity v, double t) {
  { force.acceleration(r, v, t) } -> std::same_as<Acceleration>;
  { F::kReadsSpeed } -> std::convertible_to<bool>;
};

// The drag laws below keep the order of their products (k/m times the
// velocity, then times the speed, then g added), and the acceleration is
// that sum negated: adding a*dt^2 is, bit for bit, taking away
// (k/m v + g)*dt^2, and every table keeps its bytes.

// Drag force -k*v, and gravity (g unless another is given).
struct LinearDrag {
  static constexpr bool kReadsSpeed = false;
  double k_per_mass = 0;  // k/m, the same double in every step
  double gravity = g;

  [[nodiscard]] Acceleration acceleration(Position /*r*/, Velocity v, double /*t*/) const {
    return {-(k_per_mass * v.x), -(k_per_mass * v.y + gravity)};
  }
};

// Drag force -k*|v|*v, and gravity (g unless another is given).
struct QuadraticDrag {
  static constexpr bool kReadsSpeed = true;
  double k_per_mass = 0;
  double gravity = g;

  [[nodiscard]] Acceleration acceleration(Position /*r*/, Velocity v, double /*t*/) const {
    return {-(k_per_mass * v.x * v.speed), -(k_per_mass * v.y * v.speed + gravity)};
  }
};

// Position Verlet with the velocity estimated from positions, for a force:
//   r_new = 2 r - r_prev + a(r, v, t) dt^2,   v = (r_new - r_prev) / (2 dt).
// The start one step before the launch lies on the line of the launch
// velocity, without gravity or drag; the velocity estimate is the central
// difference of the last step (the launch velocity before the first), so it
// runs one step behind the position it helps to advance, and so does the
// speed (the entered speed before the first step).  The time is that of the
// position, the running sum of dt as in the tables' rows.
template <Force F>
class Verlet {
 public:
  Verlet(F force, double speed, double angle, double step)
      : force_(force),
        dt_(step),
        vx_(std::cos(angle) * speed),
        vy_(std::sin(angle) * speed),
        v_(speed),
        x_prev_(-vx_ * step),
        y_prev_(-vy_ * step) {}

  // The same scheme from another start: `before`, the position one step
  // before the launch (a table whose first step was made otherwise, to be
  // recognised as such).
  Verlet(F force, double speed, double angle, double step, Position before)
      : force_(force),
        dt_(step),
        vx_(std::cos(angle) * speed),
        vy_(std::sin(angle) * speed),
        v_(speed),
        x_prev_(before.x),
        y_prev_(before.y) {}

  [[nodiscard]] double dt() const { return dt_; }
  [[nodiscard]] double speed() const { return v_; }

  // The position one step of dt() later.
  Position step() {
    const double h = dt_;
    const double magnitude = F::kReadsSpeed ? v_ : std::numeric_limits<double>::quiet_NaN();
    const Acceleration a = force_.acceleration({x_, y_}, {vx_, vy_, magnitude}, t_);
    const double x_new = 2 * x_ - x_prev_ + a.x * h * h;
    const double y_new = 2 * y_ - y_prev_ + a.y * h * h;
    vx_ = (x_new - x_prev_) / (2 * h);
    vy_ = (y_new - y_prev_) / (2 * h);
    if constexpr (F::kReadsSpeed) v_ = std::sqrt(vx_ * vx_ + vy_ * vy_);
    x_prev_ = x_;
    x_ = x_new;
    y_prev_ = y_;
    y_ = y_new;
    t_ = t_ + h;
    return {x_, y_};
  }

 private:
  F force_;
  double dt_;
  double t_ = 0;
  double x_ = 0, y_ = 0;
  double vx_, vy_;
  double v_;
  double x_prev_, y_prev_;
};

// How long the drag-free flight lasts: 2 speed sin(angle) / g, the time it
// takes to come back to the launch height.
inline double free_flight_time(double speed, double angle) {
  return 2 * speed * std::sin(angle) / g;
}

}  // namespace trajectory
