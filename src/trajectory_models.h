// The four models of the flight and the problem functions that tabulate them.
//
// Each model is its set-up (the constructor, from the problem's arguments) and
// its update (the position at time t, called once per step with t already
// advanced by dt).  All arithmetic is in doubles, in exactly the order of the
// formulas as written; the build keeps the compiler from fusing or reordering
// it, so the tables come out the same on every machine.
#pragma once

#include <cmath>

#include "table_file.h"
#include "trajectory_table.h"

namespace trajectory {

// No air resistance, closed form.
struct FreeFlight {
  double speed, c, s;

  FreeFlight(double speed, double angle) : speed(speed), c(std::cos(angle)), s(std::sin(angle)) {}

  [[nodiscard]] Position update(double t) const {
    return {speed * t * c, speed * t * s - g * t * t / 2};
  }
};

// Position Verlet with the velocity estimated from positions, shared by the
// two drag models.  The start one step before the launch lies on the line of
// the launch velocity, without gravity or drag; the velocity estimate is the
// central difference of the last step (the launch velocity before the first),
// so it runs one step behind the position it helps to advance.
struct VerletState {
  double dt;
  double x = 0, y = 0;
  double vx, vy;
  double x_prev, y_prev;

  VerletState(double speed, double angle, double step)
      : dt(step),
        vx(std::cos(angle) * speed),
        vy(std::sin(angle) * speed),
        x_prev(-vx * step),
        y_prev(-vy * step) {}

  // Moves to the new position and takes the new velocity estimate.
  Position advance(double x_new, double y_new) {
    vx = (x_new - x_prev) / (2 * dt);
    vy = (y_new - y_prev) / (2 * dt);
    x_prev = x;
    x = x_new;
    y_prev = y;
    y = y_new;
    return {x, y};
  }
};

// Drag force -k*v, position Verlet.
struct LinearDragVerlet {
  double k_per_mass;
  VerletState state;

  LinearDragVerlet(double mass, double speed, double angle, double k, double dt)
      : k_per_mass(k / mass), state(speed, angle, dt) {}

  [[nodiscard]] Position update(double /*t*/) {
    const VerletState& s = state;
    const double x_new = 2 * s.x - s.x_prev - k_per_mass * s.vx * s.dt * s.dt;
    const double y_new = 2 * s.y - s.y_prev - (k_per_mass * s.vy + g) * s.dt * s.dt;
    return state.advance(x_new, y_new);
  }
};

// Drag force -k*v, the exact solution of m*r'' = -k*r' - m*g.
struct LinearDragExact {
  double mass, k, vx0, vy0;

  LinearDragExact(double body_mass, double speed, double angle, double drag)
      : mass(body_mass), k(drag), vx0(std::cos(angle) * speed), vy0(std::sin(angle) * speed) {}

  [[nodiscard]] Position update(double t) const {
    // The two exponents are formed differently on purpose: -k*t/m for x,
    // -(k/m)*t for y.
    const double x = (1 - std::exp(-k * t / mass)) * (vx0 * mass / k);
    const double y = ((1 - std::exp(-(k / mass) * t)) * (mass * g / k + vy0) - t * g) * (mass / k);
    return {x, y};
  }
};

// Drag force -k*|v|*v, position Verlet; the speed runs one step behind the
// position like the velocity, and the first step uses the entered speed.
struct QuadraticDragVerlet {
  double k_per_mass;
  VerletState state;
  double v;

  QuadraticDragVerlet(double mass, double speed, double angle, double k, double dt)
      : k_per_mass(k / mass), state(speed, angle, dt), v(speed) {}

  [[nodiscard]] Position update(double /*t*/) {
    const VerletState& s = state;
    const double x_new = 2 * s.x - s.x_prev - k_per_mass * s.vx * v * s.dt * s.dt;
    const double y_new = 2 * s.y - s.y_prev - (k_per_mass * s.vy * v + g) * s.dt * s.dt;
    const Position p = state.advance(x_new, y_new);
    v = std::sqrt(state.vx * state.vx + state.vy * state.vy);
    return p;
  }
};

// The problems: each writes problemN.txt and reports on the console.
table::Outcome problem1(double speed, double angle, double dt);
table::Outcome problem2(double mass, double speed, double angle, double k, double dt);
table::Outcome problem3(double mass, double speed, double angle, double k, double dt);
table::Outcome problem4(double mass, double speed, double angle, double k, double dt);

// The description of problem N's table (1 to 4).
const TableInfo& table_info(int number);

}  // namespace trajectory
