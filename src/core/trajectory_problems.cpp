#include "trajectory_problems.h"

#include <algorithm>
#include <cmath>

namespace trajectory {

std::optional<double> expected_rows(const Problem& p, const Inputs& in) {
  if (p.drag != Drag::kNone || p.method != Method::kClosedForm) return std::nullopt;
  const double flight = free_flight_time(in.speed, in.angle);
  // g*flight^2 is the scale of the heights on the way.  Where it overflows,
  // speed*t*s - g*t*t/2 becomes inf - inf, a NaN that ends the table long
  // before its rows: counting them would be a false alarm.
  if (!std::isfinite(g * flight * flight)) return std::nullopt;
  return grid_rows(flight, in.dt);
}

std::optional<VerletPair> verlet_pair() {
  for (const Problem& verlet : kProblems) {
    if (verlet.method != Method::kVerlet) continue;
    const auto* const closed =
        std::find_if(kProblems.begin(), kProblems.end(), [&verlet](const Problem& p) {
          return p.method == Method::kClosedForm && p.drag == verlet.drag;
        });
    if (closed != kProblems.end()) return VerletPair{&verlet, closed};
  }
  return std::nullopt;
}

}  // namespace trajectory
