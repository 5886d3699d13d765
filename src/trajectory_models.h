// The physics: four models of a body thrown from the origin with speed
// `speed` at `angle` (radians) above the horizon, gravity g down the y axis.
//
// Two kinds of model:
// - closed forms give the position as a function of time: at(t);
// - Verlet steppers carry their state and their time step, and advance one
//   step at a time: step(), dt().
//
// All arithmetic is in doubles, in exactly the order of the formulas as
// written; the build keeps the compiler from fusing or reordering it, so the
// same inputs give the same positions on every machine.
#pragma once

#include <cmath>

namespace trajectory {

inline constexpr double g = 9.80665;  // gravitational acceleration, m/s^2

struct Position {
  double x;
  double y;
};

// No air resistance, closed form.
struct FreeFlight {
  double speed, c, s;

  FreeFlight(double speed, double angle) : speed(speed), c(std::cos(angle)), s(std::sin(angle)) {}

  [[nodiscard]] Position at(double t) const {
    return {speed * t * c, speed * t * s - g * t * t / 2};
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

  LinearDragExact(double body_mass, double speed, double angle, double drag)
      : mass_(body_mass),
        k_(drag),
        k_per_mass_(drag / body_mass),
        small_(std::fabs(k_per_mass_) < kSmallDragPerMass),
        vx0_(std::cos(angle) * speed),
        vy0_(std::sin(angle) * speed) {}

  [[nodiscard]] Position at(double t) const {
    if (small_) {
      const double a = k_per_mass_ * t;
      const double p1 = phi1(a);
      return {vx0_ * t * p1, vy0_ * t * p1 - g * t * t * phi2(a)};
    }
    // The two exponents are formed as the formulas have always been written:
    // (-k*t)/m for x, -(k/m)*t for y.  Equal in exact arithmetic, they may
    // differ in the last bit, and a last bit can move a printed fifth
    // decimal; the tables that users hold stay the same bytes.
    const double x = (1 - std::exp(-k_ * t / mass_)) * (vx0_ * mass_ / k_);
    const double y =
        ((1 - std::exp(-(k_ / mass_) * t)) * (mass_ * g / k_ + vy0_) - t * g) * (mass_ / k_);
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
  double mass_, k_, k_per_mass_;
  bool small_;
  double vx0_, vy0_;
};

// Position Verlet with the velocity estimated from positions, the state of
// both drag steppers.  The start one step before the launch lies on the line
// of the launch velocity, without gravity or drag; the velocity estimate is
// the central difference of the last step (the launch velocity before the
// first), so it runs one step behind the position it helps to advance.
class VerletState {
 public:
  VerletState(double speed, double angle, double step)
      : dt_(step),
        vx_(std::cos(angle) * speed),
        vy_(std::sin(angle) * speed),
        x_prev_(-vx_ * step),
        y_prev_(-vy_ * step) {}

  [[nodiscard]] double dt() const { return dt_; }
  [[nodiscard]] double x() const { return x_; }
  [[nodiscard]] double y() const { return y_; }
  [[nodiscard]] double x_prev() const { return x_prev_; }
  [[nodiscard]] double y_prev() const { return y_prev_; }
  [[nodiscard]] double vx() const { return vx_; }
  [[nodiscard]] double vy() const { return vy_; }

  // Moves to the new position and takes the new velocity estimate.
  Position advance(double x_new, double y_new) {
    vx_ = (x_new - x_prev_) / (2 * dt_);
    vy_ = (y_new - y_prev_) / (2 * dt_);
    x_prev_ = x_;
    x_ = x_new;
    y_prev_ = y_;
    y_ = y_new;
    return {x_, y_};
  }

 private:
  double dt_;
  double x_ = 0, y_ = 0;
  double vx_, vy_;
  double x_prev_, y_prev_;
};

// Drag force -k*v, position Verlet.
class LinearDragVerlet {
 public:
  LinearDragVerlet(double mass, double speed, double angle, double k, double dt)
      : k_per_mass_(k / mass), state_(speed, angle, dt) {}

  [[nodiscard]] double dt() const { return state_.dt(); }
  [[nodiscard]] const VerletState& state() const { return state_; }

  // The position one step of dt() later.
  Position step() {
    const VerletState& s = state_;
    const double h = s.dt();
    const double x_new = 2 * s.x() - s.x_prev() - k_per_mass_ * s.vx() * h * h;
    const double y_new = 2 * s.y() - s.y_prev() - (k_per_mass_ * s.vy() + g) * h * h;
    return state_.advance(x_new, y_new);
  }

 private:
  double k_per_mass_;  // k/m, the same double in every step
  VerletState state_;
};

// Drag force -k*|v|*v, position Verlet; the speed runs one step behind the
// position like the velocity, and the first step uses the entered speed.
class QuadraticDragVerlet {
 public:
  QuadraticDragVerlet(double mass, double speed, double angle, double k, double dt)
      : k_per_mass_(k / mass), state_(speed, angle, dt), v_(speed) {}

  [[nodiscard]] double dt() const { return state_.dt(); }
  [[nodiscard]] const VerletState& state() const { return state_; }
  [[nodiscard]] double speed() const { return v_; }

  // The position one step of dt() later.
  Position step() {
    const VerletState& s = state_;
    const double h = s.dt();
    const double x_new = 2 * s.x() - s.x_prev() - k_per_mass_ * s.vx() * v_ * h * h;
    const double y_new = 2 * s.y() - s.y_prev() - (k_per_mass_ * s.vy() * v_ + g) * h * h;
    const Position p = state_.advance(x_new, y_new);
    v_ = std::sqrt(state_.vx() * state_.vx() + state_.vy() * state_.vy());
    return p;
  }

 private:
  double k_per_mass_;
  VerletState state_;
  double v_;
};

}  // namespace trajectory
