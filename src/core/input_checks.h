// What the six numbers make of the tables, known before the first row: the
// inputs that give tables without meaning, a step too large for the flight,
// a table too long for its file.  The program warns of each and still
// writes the tables as asked.  (How far the Verlet tables are from the true
// flight is measured on their own points: flight_accuracy.h.)
#pragma once

#include <cstdint>
#include <vector>

#include "inputs.h"
#include "table_format.h"
#include "trajectory_problems.h"

namespace trajectory {

enum class Concern {
  kNoFlight,      // the launch is not upwards: every table holds the launch row only
  kNegativeStep,  // dt < 0: time runs backwards
  kNegativeMass,  // no such body; the drag of every problem with drag changes sign
  kNegativeDrag,  // a drag law's coefficient < 0: the air pushes instead of braking
  kFewRows,       // a table of known length will have fewer than kFewestRows rows
  kTooLong,       // a table of known length, each row as long as its numbers, cannot fit its
                  // file's size limit
};

inline constexpr int kFewestRows = 10;
// Refusals in a row after which input that no one types (a file, a pipe)
// is taken for the wrong one, rather than answered token by token.
inline constexpr int kMostRefusalsInARow = 20;
// No step below this is advised: rounded down to three digits, it would
// leave the range of the doubles' full precision.
inline constexpr double kSmallestStep = 1e-300;

struct Warning {
  Concern concern = Concern::kNoFlight;
  int problem = 0;          // kFewRows, kTooLong: the problem concerned
  Drag drag = Drag::kNone;  // kNegativeDrag: the drag law
  double value = 0;         // the quantity concerned: the input, the rows
  double dt = 0;            // kFewRows, kTooLong: the step entered
  double better_dt = 0;     // kFewRows: the largest step that would do; kTooLong: the smallest
                            // step that gives a whole table; 0: none
  double flight = 0;        // kFewRows: the flight time
};

// Whether the body is thrown upwards at all: a vertical launch speed above
// 0, and an angle not within a rounding error of the ground (180 degrees
// become a double whose sine is 1e-16, not 0).
bool flies(const Inputs& in);

// The warnings for these inputs, in the order they are to be shown; none
// for sound inputs.
std::vector<Warning> check_inputs(const Inputs& in, std::uint64_t max_bytes = table::kMaxFileBytes);

}  // namespace trajectory
