// The throw a student's folder was made of, recovered from its own tables
// as trajectory-plot recovers it (plot/throw_recovery.h), for a check
// without a roster: each number the shortest decimal within the
// uncertainty the rows leave.  Only k/m shapes a flight, so the mass is
// taken as 1 kg and each k as k/m.
#pragma once

#include <filesystem>
#include <optional>

#include "expected_table.h"

namespace check {

struct TablesThrow {
  // None where the speed, the angle or the step could not be told.
  std::optional<Throw> a_throw;
  bool k_linear_told = false;     // else taken as 0
  bool k_quadratic_told = false;  // else taken as 0
};

TablesThrow throw_from_tables(const std::filesystem::path& dir);

// The shortest decimal (fewest digits after the point) within
// value ± uncertainty; the value itself where none is.
double shortest_within(double value, double uncertainty);

}  // namespace check
