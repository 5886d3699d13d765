#include "input_checks.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform.h"
#include "trajectory_table.h"

namespace trajectory {
namespace {

// The step to advise, when there is one: 0 where no step would do (a
// flight too short to count), or where it would be too small to write out
// and use.
double advisable(double step) { return std::isfinite(step) && step >= kSmallestStep ? step : 0; }

// `value` rounded up to three significant digits.
double three_digits_up(double value) {
  const double unit = std::pow(10.0, std::floor(std::log10(value)) - 2);
  return std::ceil(value / unit * (1 - 1e-12)) * unit;
}

// The smallest step of three significant digits, about, at which the
// problem's table fits `max_bytes`; 0 where none is found.
double whole_table_step(const Problem& p, const Inputs& in, double bytes, std::uint64_t max_bytes,
                        int line_end_bytes) {
  // The bytes fall in proportion to the step, a little faster (the times
  // get shorter): from the proportional step up until one fits.
  double step = three_digits_up(in.dt * bytes / static_cast<double>(max_bytes));
  for (int trial = 0; trial < 20 && std::isfinite(step); ++trial) {
    Inputs at = in;
    at.dt = step;
    const std::optional<double> at_bytes = expected_bytes(p, at, line_end_bytes);
    // The count is within a few rows of the table's size: a few rows' room.
    if (at_bytes && *at_bytes + 8.0 * table::kMaxRowLength <= static_cast<double>(max_bytes)) {
      return step;
    }
    step = three_digits_up(step * 1.001);
  }
  return 0;
}

}  // namespace

bool flies(const Inputs& in) {
  const double sine = std::sin(in.angle);
  return in.speed * sine > 0 && std::fabs(sine) > 1e-12;
}

std::vector<Warning> check_inputs(const Inputs& in, std::uint64_t max_bytes) {
  std::vector<Warning> warnings;
  const bool thrown_up = flies(in);
  const bool forward = in.dt > 0;
  if (!thrown_up) warnings.push_back({.concern = Concern::kNoFlight});
  if (in.dt < 0) warnings.push_back({.concern = Concern::kNegativeStep, .value = in.dt});
  if (in.mass < 0) warnings.push_back({.concern = Concern::kNegativeMass, .value = in.mass});
  for (const DragLaw& law : kDragLaws) {
    const bool used = std::any_of(kProblems.begin(), kProblems.end(),
                                  [&law](const Problem& p) { return p.drag == law.drag; });
    const double k = in.*(law.coefficient);
    if (used && k < 0) {
      warnings.push_back({.concern = Concern::kNegativeDrag, .drag = law.drag, .value = k});
    }
  }
  if (!thrown_up || !forward) return warnings;  // no step could make these tables sound

  // The drag-free flight is the yardstick of every table's length.
  for (const Problem& p : kProblems) {
    if (p.drag != Drag::kNone || p.method != Method::kClosedForm) continue;
    const double flight = free_flight_time(in.speed, in.angle);
    const double rows = grid_rows(flight, in.dt);
    if (std::isfinite(flight) && rows < kFewestRows) {
      warnings.push_back({.concern = Concern::kFewRows,
                          .problem = p.number,
                          .value = rows,
                          .dt = in.dt,
                          .better_dt = advisable(flight / kFewestRows),
                          .flight = flight});
    }
    // Each row as long as its numbers make it: a table that will be cut is
    // warned of, one that fits is not.
    const std::optional<double> expected = expected_rows(p, in);
    const std::optional<double> bytes = expected_bytes(p, in, platform::text_line_end_bytes());
    if (expected && bytes && *bytes > static_cast<double>(max_bytes)) {
      warnings.push_back({.concern = Concern::kTooLong,
                          .problem = p.number,
                          .value = *expected,
                          .dt = in.dt,
                          .better_dt = whole_table_step(p, in, *bytes, max_bytes,
                                                        platform::text_line_end_bytes())});
    }
  }
  return warnings;
}

}  // namespace trajectory
