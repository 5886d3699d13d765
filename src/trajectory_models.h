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

// Drag force -k*v, position Verlet.  The velocity in the drag term is the
// central difference of the previous step (the launch velocity on the first
// one); the start one step before the launch lies on the line of the launch
// velocity, without gravity or drag.
struct LinearDragVerlet {
  double k_per_mass, dt;
  double x = 0, y = 0;
  double vx, vy;
  double x_prev, y_prev;

  LinearDragVerlet(double mass, double speed, double angle, double k, double step)
      : k_per_mass(k / mass),
        dt(step),
        vx(std::cos(angle) * speed),
        vy(std::sin(angle) * speed),
        x_prev(-vx * step),
        y_prev(-vy * step) {}

  [[nodiscard]] Position update(double /*t*/) {
    const double x_new = 2 * x - x_prev - k_per_mass * vx * dt * dt;
    const double y_new = 2 * y - y_prev - (k_per_mass * vy + g) * dt * dt;
    vx = (x_new - x_prev) / (2 * dt);
    vy = (y_new - y_prev) / (2 * dt);
    x_prev = x;
    x = x_new;
    y_prev = y;
    y = y_new;
    return {x, y};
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

// Drag force -k*|v|*v, position Verlet; velocity and speed run one step
// behind the position, and the first step uses the entered speed itself.
struct QuadraticDragVerlet {
  double k_per_mass, dt;
  double x = 0, y = 0;
  double vx, vy, v;
  double x_prev, y_prev;

  QuadraticDragVerlet(double mass, double speed, double angle, double k, double step)
      : k_per_mass(k / mass),
        dt(step),
        vx(std::cos(angle) * speed),
        vy(std::sin(angle) * speed),
        v(speed),
        x_prev(-vx * step),
        y_prev(-vy * step) {}

  [[nodiscard]] Position update(double /*t*/) {
    const double x_new = 2 * x - x_prev - k_per_mass * vx * v * dt * dt;
    const double y_new = 2 * y - y_prev - (k_per_mass * vy * v + g) * dt * dt;
    vx = (x_new - x_prev) / (2 * dt);
    vy = (y_new - y_prev) / (2 * dt);
    v = std::sqrt(vx * vx + vy * vy);
    x_prev = x;
    x = x_new;
    y_prev = y;
    y = y_new;
    return {x, y};
  }
};

// The problems: each writes problemN.txt and reports on the console.
table::Outcome problem1(double speed, double angle, double dt);
table::Outcome problem2(double mass, double speed, double angle, double k, double dt);
table::Outcome problem3(double mass, double speed, double angle, double k, double dt);
table::Outcome problem4(double mass, double speed, double angle, double k, double dt);

// The description of problem N's table (1 to 4).
const TableSpec& table_spec(int number);

}  // namespace trajectory
