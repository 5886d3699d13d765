// The tables a throw gives, computed in memory row by row by the program's
// own models and frame, as they are right or with one of the mistakes that
// students make (a Variant: the set-up and the update of the models, the
// clock, the landing test and the columns).  Nothing is written to a file.
#pragma once

#include <cstdint>

#include "trajectory_models.h"
#include "trajectory_problems.h"

namespace check {

// A throw as the dialogue takes it: the angle in degrees.
struct Throw {
  double mass = 0;
  double speed = 0;
  double degrees = 0;
  double k_linear = 0;
  double k_quadratic = 0;
  double dt = 0;
};

// The inputs of the program for the throw: the angle in radians, turned as
// the dialogue turns it.
trajectory::Inputs inputs_of(const Throw& a_throw);

enum class Clock {
  kRunningSum,  // t = t + dt, as the program
  kStepCount,   // t = n*dt
};

enum class Landing {
  kBelowTolerance,  // while y > -eps, as the program
  kAboveGround,     // after the launch row, while y > 0
  kNotBelowGround,  // while y >= 0
  kNoLaunchRow,     // while y > 0 from the start: not even the launch row
  kPastGround,      // the first point at or below -eps written too
};

enum class Scheme {
  kPositionVerlet,  // as the program
  kEuler,           // r += v dt, then v += a dt
  kEulerCromer,     // v += a dt, then r += v dt
  kVelocityVerlet,  // v += a dt/2, r += v dt, v += a(new) dt/2
};

// Where the position Verlet scheme starts, one step before the launch.
enum class Start {
  kLaunchLine,  // -v0 dt, as the program
  kAtRest,      // the launch point itself
  kWithForce,   // -v0 dt + a(0) dt^2/2
};

// How a table is made: the program's way, or with one mistake (or more).
struct Variant {
  Clock clock = Clock::kRunningSum;
  bool degrees_as_radians = false;  // the angle not turned into radians
  double gravity = trajectory::g;
  Landing landing = Landing::kBelowTolerance;
  Scheme scheme = Scheme::kPositionVerlet;
  Start start = Start::kLaunchLine;
  bool drag_pushes = false;           // the drag's sign: along the velocity
  bool coefficients_swapped = false;  // the linear law's coefficient for the quadratic one's
  bool k_for_k_per_mass = false;      // k used where k/m is meant
  bool columns_swapped = false;       // y written where x is, and x where y is
};

// Takes a table's rows in order; false stops the table.
class RowSink {
 public:
  RowSink() = default;
  RowSink(const RowSink&) = delete;
  RowSink& operator=(const RowSink&) = delete;
  RowSink(RowSink&&) = delete;
  RowSink& operator=(RowSink&&) = delete;
  virtual ~RowSink() = default;
  virtual bool row(double t, double x, double y) = 0;
};

// Whether the variant can be made for the problem (its models are known).
bool can_tabulate(const trajectory::Problem& problem);

// Runs the problem's table for the throw, made as the variant says, each
// row into `sink`, until the table ends, the sink stops it or `max_rows`
// rows have gone.  How many rows went.
std::uint64_t tabulate(const trajectory::Problem& problem, const Throw& a_throw,
                       const Variant& variant, RowSink& sink, std::uint64_t max_rows);

}  // namespace check
