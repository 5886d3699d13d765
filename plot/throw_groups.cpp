/*
 * Decides which runs count as one throw by comparing recovered numbers within their uncertainties.
 * group_by_throw stores the result in the runs, so it must come before several_throws and
 * differing_quantities, which read it. drawn_tables ignores the groups and compares table by
 * table: runs of different throws still share a drawing where they differ only in a drag number
 * that the model does not take.
 */
#include "throw_groups.h"

#include <algorithm>
#include <cmath>

namespace plot {

using trajectory::Drag;
using trajectory::kProblems;
using trajectory::Method;

bool same_number(const Recovered& a, const Recovered& b) {
  if (!a.resolved() || !b.resolved()) return false;
  // A little beyond the two uncertainties: they are bounds of the rounding
  // found by differences, not of the last bit.
  const double slack = 1e-12 * std::max(std::fabs(a.value), std::fabs(b.value));
  return std::fabs(a.value - b.value) <= a.uncertainty + b.uncertainty + slack;
}

bool agree(const Recovered& a, const Recovered& b) {
  return (!a.resolved() && !b.resolved()) || same_number(a, b);
}

bool same_throw(const Throw& a, const Throw& b) {
  return same_number(a.speed, b.speed) && same_number(a.angle, b.angle) &&
         agree(a.k1_per_m, b.k1_per_m) && agree(a.k2_per_m, b.k2_per_m);
}

bool same_table(const Throw& a, const Throw& b, std::size_t problem) {
  const trajectory::Problem& p = kProblems[problem];
  if (!same_number(a.speed, b.speed) || !same_number(a.angle, b.angle)) return false;
  if (p.method == Method::kVerlet && !same_number(a.dt, b.dt)) return false;
  switch (p.drag) {
    case Drag::kNone:
      return true;
    case Drag::kLinear:
      return same_number(a.k1_per_m, b.k1_per_m);
    case Drag::kQuadratic:
      return same_number(a.k2_per_m, b.k2_per_m);
  }
  return false;
}

void group_by_throw(std::vector<Run>& runs) {
  for (std::size_t r = 0; r < runs.size(); ++r) {
    runs[r].group = r;
    for (std::size_t first = 0; first < r; ++first) {
      // Only a group's first run is compared, because same_number is not transitive. With
      // uncertainties of 0.25, speeds 1.0, 1.4 and 1.8 give groups 0, 0, 2: the third matches the
      // second but not the first.
      if (runs[first].group == first && same_throw(runs[first].recovered, runs[r].recovered)) {
        runs[r].group = first;
        break;
      }
    }
  }
}

bool several_throws(const std::vector<Run>& runs) {
  return std::any_of(runs.begin(), runs.end(),
                     [&runs](const Run& run) { return run.group != runs.front().group; });
}

std::vector<ThrowQuantity> differing_quantities(const std::vector<Run>& runs) {
  std::vector<ThrowQuantity> out;
  // Also keeps runs.front() below from being reached with no runs.
  if (!several_throws(runs)) return out;
  for (const ThrowQuantity q : {ThrowQuantity::kSpeed, ThrowQuantity::kAngle,
                                ThrowQuantity::kLinear, ThrowQuantity::kQuadratic}) {
    const Recovered& first = quantity_of(runs.front().recovered, q);
    const bool differs = std::any_of(runs.begin(), runs.end(), [&](const Run& run) {
      // Runs that all lack a speed are separate throws, yet agree here, so the speed is not
      // listed.
      return !agree(first, quantity_of(run.recovered, q));
    });
    if (differs) out.push_back(q);
  }
  return out;
}

DrawnTables drawn_tables(const std::vector<Run>& runs, const ModelChoice& models) {
  DrawnTables drawn(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = 0; i < kProblems.size(); ++i) {
      if (!models[i] || !runs[r].curves[i]) continue;
      bool before = false;
      for (std::size_t e = 0; e < r && !before; ++e) {
        // Only tables already chosen for drawing count, so a skipped one never hides another.
        before = drawn[e][i] && same_table(runs[e].recovered, runs[r].recovered, i);
      }
      drawn[r][i] = !before;
    }
  }
  return drawn;
}

}  // namespace plot
