// The best angle of a throw: for each launch angle of a grid, the flight
// time, range and apex of every model of the tables (the closed forms
// evaluated, the Verlet problems run by the same steps as their tables,
// through the same frame) and of the true flight of each drag law that no
// closed form of the tables solves; then, for each, the angle of greatest
// range, bracketed by the grid's best and found by Brent's method.
#pragma once

#include <optional>
#include <vector>

#include "inputs.h"
#include "trajectory_problems.h"
#include "true_flight.h"

namespace angles {

// The throw without its angle: mass, speed, k1, k2, dt.
struct Throw {
  double mass;
  double speed;
  double k_linear;
  double k_quadratic;
  double dt;
};

// A curve of the study: a problem's model, or the true flight of its drag
// law beside a Verlet problem whose law has no closed form among the
// problems.
struct Curve {
  const trajectory::Problem* problem = nullptr;
  bool true_flight = false;
};

// The curves, in the order of the problems, each true flight after its
// problem.
std::vector<Curve> curves();

// The inputs of a throw at `degrees`, the angle turned into radians as
// trajectory turns it.
trajectory::Inputs inputs_at(const Throw& thrown, double degrees);

// The curve's flight at the angle; none where there is none to measure (a
// table that holds the launch row only, one cut at the size limit, a drag
// the true flight does not take).
std::optional<trajectory::FlightFigures> flight(const Curve& curve, const Throw& thrown,
                                                double degrees);

// The grid: from 1° up to 89° by `step` degrees.
std::vector<double> angle_grid(double step);

struct Best {
  double degrees = 0;
  trajectory::FlightFigures figures;
};

struct Study {
  std::vector<Curve> curves;
  std::vector<double> angles;  // the grid
  // figures[i][c]: curve c at angles[i].
  std::vector<std::vector<std::optional<trajectory::FlightFigures>>> figures;
  std::vector<std::optional<Best>> best;  // by curve
};

// How close to the true best angle the search goes, in degrees.
inline constexpr double kAngleTolerance = 1e-4;

// The study of the throw on the grid of `step` degrees, the curves side by
// side on at most `cores` threads.
Study study(const Throw& thrown, double step, unsigned cores);

}  // namespace angles
