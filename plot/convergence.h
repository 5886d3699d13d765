// How the Verlet tables converge over runs of several steps: each Verlet
// table that has no exact table of its drag law against the same problem's
// table of the run of the finest step (an estimate of its error), the
// observed order between two runs, the slope of the errors against dt on
// log-log axes, and whether the tables' rounding leaves them anything to
// tell.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "run_data.h"

namespace plot {

// The distance between two points whose coordinates are each rounded to the
// fifth decimal is off by up to this much.
inline constexpr double kRoundingDistance = 1.4142135623730951e-5;

// The problems (from 0) whose error is estimated against the finest run:
// the Verlet ones without an exact table of their drag law.
std::vector<std::size_t> estimated_problems();

// Fills each run's estimates, finest_dt and finest, against the finest run
// of its throw (Run::group): nothing for a throw of fewer than two runs of
// different steps.
void estimate_errors(std::vector<Run>& runs);
// The same for the runs of the group `group` only.
void estimate_errors_of(std::vector<Run>& runs, std::size_t group);

// log(e1/e2)/log(dt1/dt2).
double observed_order(double dt1, double e1, double dt2, double e2);

// The order p of errors estimated against the run of the finest step
// `finest`: e = C*|dt^p - finest^p| for both runs.  NaN where no p from
// 0,001 to 20 fits.
double estimated_order(double dt1, double e1, double dt2, double e2, double finest);

// Whether the rounding of the tables could move that order by more than
// 0,05.
bool order_in_rounding(double dt1, double e1, double dt2, double e2);

// Whether a distance is no larger than ten times what the rounding of the
// tables can make of it.
bool within_rounding(double distance);

// The least-squares slope of log(error) against log(dt) over the points
// (dt, error) with both positive; NaN with fewer than two distinct steps.
double loglog_slope(const std::vector<std::pair<double, double>>& points);

}  // namespace plot
