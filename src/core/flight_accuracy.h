// How far a Verlet table's flight is from the true one: its flight time,
// range and apex height, from its own points, against the drag law's true
// flight; and, where it is more than kTolerance off, the largest step of
// one significant digit that brings all three within it, checked by
// computing the flight at that step.
#pragma once

#include <cstdint>
#include <optional>

#include "inputs.h"
#include "table_format.h"
#include "trajectory_problems.h"
#include "true_flight.h"

namespace trajectory {

inline constexpr double kTolerance = 0.01;  // 1 %
// The flights computed in the search of a step, at the most.
inline constexpr int kMostTrials = 40;

struct Accuracy {
  int problem = 0;
  double dt = 0;             // the step of the table
  bool launch_only = false;  // the first point after the launch is already below the ground
  FlightFigures table;       // its flight (not for launch_only)
  FlightFigures truth;
  bool range_compared = true;  // false for a throw so steep that its range is next to nothing
  // The step to take, as typed ("0,002" is 0.002); 0 where none whose table
  // fits within `max_points` rows is within the tolerance.
  double better_dt = 0;
  // A negative drag coefficient whose true flight never comes down: no
  // check was made (nothing else above is filled).
  bool unchecked = false;
};

// The relative difference of a table's figure from the true one.
inline double relative_error(double table, double truth) { return (table - truth) / truth; }

// For a Verlet problem whose table landed (or holds the launch row only):
// the accuracy, where the table is more than kTolerance off in one of the
// figures; none where it is within, where there is no true flight to hold
// it against (no launch upwards, a negative drag or mass), and for the
// closed forms.  The search of a better step runs the motion without a
// table, over at most `max_points` points a trial.
std::optional<Accuracy> check_accuracy(const Problem& p, const Inputs& in,
                                       const TableFlight& flight, std::uint64_t max_points);

// The most rows a table can hold within `max_bytes`: each at least
// kMinRowLength bytes.
constexpr std::uint64_t most_rows(std::uint64_t max_bytes) {
  return max_bytes / table::kMinRowLength;
}

}  // namespace trajectory
