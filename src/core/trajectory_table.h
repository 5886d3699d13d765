// The frame that the four tables share: the time grid, the loop along it,
// and the landing test.  It knows nothing of files: each point goes to an
// observer, which may stop the loop (the table file does at its size limit).
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

#include "trajectory_models.h"

namespace trajectory {

inline constexpr double eps = 1e-10;  // landing tolerance, m

// The rows of a table whose flight lasts `flight`: the launch row and one
// for every whole step within the flight.
inline double grid_rows(double flight, double dt) { return std::floor(flight / dt) + 1; }

// A model whose position is a function of time.
template <class Model>
concept ClosedForm = requires(const Model& model, double t) {
  { model.at(t) } -> std::same_as<Position>;
};

// A model that advances by a time step of its own.
template <class Model>
concept Stepper = requires(Model& model, const Model& fixed) {
  { model.step() } -> std::same_as<Position>;
  { fixed.dt() } -> std::same_as<double>;
};

// A closed form evaluated on the grid of step dt.
template <ClosedForm Model>
struct Sampled {
  Model model;
  double step;

  [[nodiscard]] double dt() const { return step; }
};

// Takes each point of the table in order; false stops the loop.
template <class Observer>
concept PointObserver = requires(Observer& observer, double t, double x, double y) {
  { observer.row(t, x, y) } -> std::same_as<bool>;
};

enum class Stop {
  kLanded,    // the height fell to -eps or below, or is not a number
  kObserver,  // the observer refused a point
};

// A point of the motion with its time.
struct TimedPoint {
  double t = 0, x = 0, y = 0;
};

// How the loop ended: the points the observer took and the last two of
// them, and the first point it did not get: for kLanded the first at or
// below -eps (or whose height is not a number), for kObserver the one it
// refused.
struct RunEnd {
  Stop stop = Stop::kLanded;
  std::uint64_t points = 0;
  TimedPoint before_last;
  TimedPoint last;
  TimedPoint below;
};

// Runs a model along its time grid from the launch until it lands: the
// observer gets every point from (0, 0, 0) on while the height stays above
// -eps; the first point at or below -eps, or with a height that is not a
// number, is computed but not passed on.
template <class Motion, PointObserver Observer>
RunEnd run_table(Motion& motion, Observer& observer) {
  const double dt = motion.dt();  // the one step of both the clock and the model
  // The time is the running sum of dt, not n*dt: the tables have always
  // printed it so (0,1 added ten times is 0,9999999999999999), and the bytes
  // of the tables users hold must not change.
  double t = 0;
  Position position{0, 0};
  // Locals, not the result's members, that the compiler can keep in
  // registers while the observer writes.
  std::uint64_t points = 0;
  TimedPoint before_last, last;
  while (position.y > -eps) {
    if (!observer.row(t, position.x, position.y)) {
      return {.stop = Stop::kObserver,
              .points = points,
              .before_last = before_last,
              .last = last,
              .below = {t, position.x, position.y}};
    }
    before_last = last;
    last = {t, position.x, position.y};
    ++points;
    t = t + dt;
    if constexpr (Stepper<Motion>) {
      position = motion.step();  // its step is dt, so it is now at time t
    } else {
      position = motion.model.at(t);
    }
  }
  return {.stop = Stop::kLanded,
          .points = points,
          .before_last = before_last,
          .last = last,
          .below = {t, position.x, position.y}};
}

}  // namespace trajectory
