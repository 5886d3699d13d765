/*
 * Checks the six inputs and collects warnings in a fixed order, without changing or refusing
 * anything. The sign checks come first; those of step size and table length follow only for an
 * upward launch with a positive step, since they measure the drag and the flight against that
 * step.
 */
#include "input_checks.h"

#include <cmath>
#include <optional>

#include "trajectory_models.h"
#include "trajectory_problems.h"

namespace trajectory {

std::vector<Warning> check_inputs(const Inputs& in, std::uint64_t max_bytes) {
  std::vector<Warning> warnings;
  const double sine = std::sin(in.angle);
  // 180 degrees become a double whose sine is 1e-16, not 0: a throw along
  // the ground all the same.
  const bool flies = in.speed * sine > 0 && std::fabs(sine) > 1e-12;
  const bool forward = in.dt > 0;
  if (!flies) warnings.push_back({Concern::kNoFlight});
  if (in.dt < 0) warnings.push_back({Concern::kNegativeStep, in.dt});
  if (in.mass < 0) warnings.push_back({Concern::kNegativeMass, in.mass});
  if (in.kLinear < 0) warnings.push_back({Concern::kNegativeLinearDrag, in.kLinear});
  if (in.kQuadratic < 0) warnings.push_back({Concern::kNegativeQuadraticDrag, in.kQuadratic});
  if (!flies || !forward) return warnings;  // no step could make these tables sound

  // Magnitudes, as the drag's sign does not matter here: with |k/m| = 0.5 and dt = 0.5 the product
  // 0.25 exceeds 0.1, and the step offered is 0.1 / 0.5 = 0.2.
  const double linear = std::fabs(in.kLinear / in.mass);
  const double quadratic = std::fabs(in.kQuadratic / in.mass) * std::fabs(in.speed);
  if (linear * in.dt > kStiffness) {
    warnings.push_back({Concern::kStiffLinearVerlet, linear * in.dt, in.dt, kStiffness / linear});
  }
  if (quadratic * in.dt > kStiffness) {
    warnings.push_back(
        {Concern::kStiffQuadraticVerlet, quadratic * in.dt, in.dt, kStiffness / quadratic});
  }

  const double flight = 2 * in.speed * sine / g;
  // The launch row adds one: a flight of 1 s at dt = 0.3 gives 3 + 1 = 4 rows, and 0.1 s is
  // offered.
  const double rows = std::floor(flight / in.dt) + 1;
  if (std::isfinite(flight) && rows < kFewestRows) {
    warnings.push_back({Concern::kFewRows, rows, in.dt, flight / kFewestRows, flight});
  }
  const std::optional<double> expected = problem1_rows(in.speed, in.angle, in.dt);
  if (expected && table::cannot_fit(*expected, max_bytes)) {
    warnings.push_back({Concern::kTooLong, *expected});
  }
  return warnings;
}

}  // namespace trajectory
