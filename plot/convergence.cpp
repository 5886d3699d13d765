/*
 * Measures how far each coarser Verlet table strays from the same problem's table in its group's
 * finest run, and turns such errors into orders of convergence. estimate_errors_of picks the
 * finest run, then hands pairs of curves to against, which interpolates the fine one at the coarse
 * times. The order and slope functions share no state with it and take plain steps and errors.
 * Where no answer exists, curves give nullopt and orders NAN.
 */
#include "convergence.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "flight_text.h"
#include "trajectory_problems.h"

namespace plot {
namespace {

using trajectory::kProblems;

// The time of a kept point: its place in the table and the table's step.
double time_of(const Curve& curve, const Point& p) {
  // Counts from the front point, so that point has to be row 0 of its table.
  return curve.points.front().t + static_cast<double>(p.index) * curve.summary.dt;
}

// The largest distance between the points of `coarse` and the curve `fine`
// at the same times, up to the end of the shorter one.
std::optional<Deviation> against(const Curve& coarse, const Curve& fine) {
  if (coarse.points.size() < 2 || fine.points.size() < 2) return std::nullopt;
  std::vector<double> fine_t(fine.points.size());
  std::transform(fine.points.begin(), fine.points.end(), fine_t.begin(),
                 [&fine](const Point& p) { return time_of(fine, p); });
  Deviation d;
  bool any = false;
  for (const Point& p : coarse.points) {
    const double t = time_of(coarse, p);
    // Written as a negation so that a NaN time is skipped too.
    if (!(t >= fine_t.front() && t <= fine_t.back())) continue;
    const auto at = std::lower_bound(fine_t.begin(), fine_t.end(), t);
    // A time equal to the first fine time finds position 0; raising hi to 1 keeps lo from wrapping
    // below zero.
    const std::size_t hi = std::max<std::size_t>(1, static_cast<std::size_t>(at - fine_t.begin()));
    const std::size_t lo = hi - 1;
    const double span = fine_t[hi] - fine_t[lo];
    const double w = span > 0 ? (t - fine_t[lo]) / span : 0;
    const Point& a = fine.points[lo];
    const Point& b = fine.points[hi];
    const double x = a.x + w * (b.x - a.x);
    const double y = a.y + w * (b.y - a.y);
    const double distance = std::hypot(p.x - x, p.y - y);
    // The comparison ends at the first distance that is not finite, keeping the points gathered
    // before it.
    if (!std::isfinite(distance)) break;
    d.points.push_back({t, t, distance, p.index});
    if (!any || distance > d.largest) {
      d.largest = distance;
      d.largest_t = t;
    }
    any = true;
  }
  if (d.points.size() < 2) return std::nullopt;
  return d;
}

}  // namespace

std::vector<std::size_t> estimated_problems() {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < kProblems.size(); ++i) {
    const trajectory::Problem& p = kProblems[i];
    if (p.method != trajectory::Method::kVerlet) continue;
    const bool exact = std::any_of(kProblems.begin(), kProblems.end(), [&p](const auto& q) {
      return q.drag == p.drag && q.method == trajectory::Method::kClosedForm;
    });
    if (!exact) out.push_back(i);
  }
  return out;
}

void estimate_errors(std::vector<Run>& runs) {
  for (std::size_t group = 0; group < runs.size(); ++group) {
    // A group's number is the index of one of its runs, so each such group is handled once.
    if (runs[group].group == group) estimate_errors_of(runs, group);
  }
}

void estimate_errors_of(std::vector<Run>& runs, std::size_t group) {
  std::optional<std::size_t> finest;
  bool several = false;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const double dt = run_step(runs[r]);
    if (runs[r].group != group || !(dt > 0)) continue;
    // Steps 0.1 and 0.1 leave this false; 0.1 and 0.05 set it.
    if (finest && dt != run_step(runs[*finest])) several = true;
    if (!finest || dt < run_step(runs[*finest])) finest = r;
  }
  if (!finest || !several) return;
  const double finest_dt = run_step(runs[*finest]);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    Run& run = runs[r];
    if (run.group != group) continue;
    run.finest_dt = finest_dt;
    run.finest = r == *finest;
    // Runs tied with the finest step get finest_dt but no estimates.
    if (run.finest || !(run_step(run) > finest_dt)) continue;
    for (const std::size_t i : estimated_problems()) {
      const auto& coarse = run.curves[i];
      const auto& fine = runs[*finest].curves[i];
      if (coarse && fine) run.estimates[i] = against(*coarse, *fine);
    }
  }
}

double observed_order(double dt1, double e1, double dt2, double e2) {
  return std::log(e1 / e2) / std::log(dt1 / dt2);
}

double estimated_order(double dt1, double e1, double dt2, double e2, double finest) {
  if (dt1 < dt2) {
    std::swap(dt1, dt2);
    std::swap(e1, e2);
  }
  // Both steps must be coarser than the finest, or a power below would not exceed 1 and its
  // logarithm would fail.
  if (!(dt2 > finest && finest > 0 && e1 > 0 && e2 > 0)) return NAN;
  const double a = dt1 / finest;
  const double b = dt2 / finest;
  const double target = std::log(e1 / e2);
  // log((a^p - 1)/(b^p - 1)) grows with p.
  auto misfit = [&](double p) {
    // expm1 keeps a^p - 1 accurate for small p. Steps 0.4 and 0.2 against 0.1 give a = 4, b = 2;
    // errors in ratio 5 fit p = 2, as 15/3 = 5.
    return std::log(std::expm1(p * std::log(a)) / std::expm1(p * std::log(b))) - target;
  };
  double lo = 1e-3, hi = 20;
  // Bisection needs a sign change between the ends; without one no p in the range fits.
  if (!(misfit(lo) < 0 && misfit(hi) > 0)) return NAN;
  for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
    const double mid = (lo + hi) / 2;
    (misfit(mid) < 0 ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

bool order_in_rounding(double dt1, double e1, double dt2, double e2) {
  // To first order, an error e shifted by r moves log(e) by r/e, so the two shares add up.
  const double spread = kRoundingDistance / e1 + kRoundingDistance / e2;
  return spread / std::fabs(std::log(dt1 / dt2)) > 0.05;
}

bool within_rounding(double distance) { return distance < 10 * kRoundingDistance; }

double loglog_slope(const std::vector<std::pair<double, double>>& points) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [dt, e] : points) {
    if (!(dt > 0 && e > 0) || !std::isfinite(dt) || !std::isfinite(e)) continue;
    const double x = std::log10(dt);
    const double y = std::log10(e);
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double denominator = n * sxx - sx * sx;
  // Equal steps make the denominator vanish but for rounding, hence a tolerance relative to n *
  // sxx.
  if (n < 2 || !(std::fabs(denominator) > 1e-12 * n * sxx)) return NAN;
  return (n * sxy - sx * sy) / denominator;
}

}  // namespace plot
