// What the six numbers make of the tables, known before the first row: the
// inputs that give tables without meaning, steps too large for the drag or
// for the flight, a table too long for its file.  The program warns of each
// and still writes the tables as asked.
#pragma once

#include <cstdint>
#include <vector>

#include "table_file.h"

namespace trajectory {

// The six numbers of the dialogue, the angle in radians.
struct Inputs {
  double mass, speed, angle, kLinear, kQuadratic, dt;
};

enum class Concern {
  kNoFlight,               // the launch is not upwards: every table holds the launch row only
  kNegativeStep,           // dt < 0: time runs backwards
  kNegativeMass,           // no such body; the drag of problems 2 to 4 changes sign
  kNegativeLinearDrag,     // problems 2 and 3: the air pushes instead of braking
  kNegativeQuadraticDrag,  // problem 4: the same
  kStiffLinearVerlet,      // problem 2: |k/m|*dt above kStiffness
  kStiffQuadraticVerlet,   // problem 4: |k/m|*speed*dt above kStiffness
  kFewRows,                // problem 1 will have fewer than kFewestRows rows
  kTooLong,                // problem 1 cannot fit its file's size limit
};

// Above this drag per step (|k/m|*dt, or |k/m|*v*dt) the Verlet tables
// part visibly from the exact solution; near 2 the scheme turns unstable.
inline constexpr double kStiffness = 0.1;
inline constexpr int kFewestRows = 10;

struct Warning {
  Concern concern = Concern::kNoFlight;
  double value = 0;      // the quantity concerned: the input, the drag per step, the rows
  double dt = 0;         // kStiff*, kFewRows: the step entered
  double better_dt = 0;  // kStiff*, kFewRows: the largest step that would do
  double flight = 0;     // kFewRows: problem 1's flight time
};

// The warnings for these inputs, in the order they are to be shown; none
// for sound inputs.
std::vector<Warning> check_inputs(const Inputs& in, std::uint64_t max_bytes = table::kMaxFileBytes);

}  // namespace trajectory
