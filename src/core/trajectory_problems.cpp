#include "trajectory_problems.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

namespace {

// Of the rows at t = n*dt, n = 0 .. rows-1: how many have t within
// [from, to], at the least (the running sum of dt may put one either side).
double rows_between(double from, double to, double dt, double rows) {
  const double first = std::max(0.0, std::ceil(from / dt));
  const double last = std::min(rows - 1, std::floor(to / dt));
  return std::max(0.0, last - first + 1 - 2);
}

// Digits before the comma beyond the first, summed over the rows: a row
// whose value is at least 10^k in magnitude has k of them.  `when` gives,
// for a magnitude, the times from and to which the value reaches it.
template <class When>
double extra_digits(double largest, double dt, double rows, When when) {
  double digits = 0;
  double magnitude = 10;
  while (magnitude <= largest && std::isfinite(magnitude)) {
    const auto [from, to] = when(magnitude);
    digits += rows_between(from, to, dt, rows);
    magnitude *= 10;
  }
  return digits;
}

}  // namespace

std::optional<double> expected_bytes(const Problem& p, const Inputs& in, int line_end_bytes) {
  const std::optional<double> counted = expected_rows(p, in);
  if (!counted || !(*counted >= 1)) return std::nullopt;
  // The drag-free flight: x = vx*t, y = vy*t - g*t^2/2 up to the landing.
  const double rows = std::max(1.0, *counted - 1);
  const double flight = free_flight_time(in.speed, in.angle);
  const double vx = in.speed * std::cos(in.angle);
  const double vy = in.speed * std::sin(in.angle);
  const double apex = vy * vy / (2 * g);
  // The title, and every row's frame and three numbers of at least "0,00000".
  const auto line_end_extra = static_cast<double>(line_end_bytes - 1);
  double bytes = static_cast<double>(table::title_bytes(p.title).size()) + line_end_extra;
  bytes += rows * (static_cast<double>(table::kMinRowLength) + line_end_extra);
  bytes += extra_digits(flight, in.dt, rows, [flight](double m) { return std::pair{m, flight}; });
  bytes += extra_digits(std::fabs(vx) * flight, in.dt, rows, [vx, flight](double m) {
    return std::pair{m / std::fabs(vx), flight};
  });
  bytes += extra_digits(apex, in.dt, rows, [vy](double m) {
    // y reaches m between the two roots of g/2*t^2 - vy*t + m = 0.
    const double half_width = std::sqrt(std::max(0.0, vy * vy - 2 * g * m));
    return std::pair{(vy - half_width) / g, (vy + half_width) / g};
  });
  if (vx < 0) bytes += rows - 1;  // "-" before every x but the launch's
  return bytes;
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
