#include "speed_energy.h"

#include <cmath>
#include <cstddef>

#include "trajectory_models.h"

namespace plot {
namespace {

// How far a row's number may be from the double it was made of.
constexpr double kHalfUnit = 0.5e-5;

}  // namespace

std::vector<MotionPoint> speed_and_energy(const Curve& curve) {
  std::vector<MotionPoint> out;
  const std::vector<Point>& p = curve.points;
  const double dt = curve.summary.dt;
  if (p.size() < 2 || !(dt > 0)) return out;
  const double t0 = p.front().t;
  auto time = [&](const Point& q) { return t0 + static_cast<double>(q.index) * dt; };
  const double flight = time(p.back()) - t0;
  const std::size_t n = p.size();
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const double tk = time(p[k]);
    for (std::size_t j = 1; j <= k && k + j < n; ++j) {
      const Point& a = p[k - j];
      const Point& b = p[k + j];
      const double before = tk - time(a);
      const double after = time(b) - tk;
      if (j > 1 && before + after > flight / 10) break;
      // The derivative at the middle row of the parabola through the
      // three: the slopes on each side, each weighted by the other side.
      const double w_after = before / (before + after);
      const double w_before = after / (before + after);
      const double vx = (b.x - p[k].x) / after * w_after + (p[k].x - a.x) / before * w_before;
      const double vy = (b.y - p[k].y) / after * w_after + (p[k].y - a.y) / before * w_before;
      const double v = std::hypot(vx, vy);
      const double energy = v * v / 2 + trajectory::g * p[k].y;
      if (!std::isfinite(v) || !std::isfinite(energy)) break;
      // The rounding's most: each difference off by twice half a unit.
      const double d_speed = std::sqrt(2.0) * 2 * kHalfUnit * (w_after / after + w_before / before);
      const double d_energy = v * d_speed + trajectory::g * kHalfUnit;
      if (d_speed <= kSpeedRounding * v && d_energy <= kEnergyRounding * std::fabs(energy)) {
        out.push_back({tk, v, energy});
        break;
      }
    }
  }
  return out;
}

}  // namespace plot
