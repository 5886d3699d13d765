// What a table's own points say of its flight, measured as they pass on
// their way to the file: the highest point with its neighbours and the last
// two points; with the first point below the ground, which the frame hands
// back, the landing.  Flight time, range and apex then come from the
// model's own doubles, not from rounded rows.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "trajectory_table.h"
#include "true_flight.h"

namespace trajectory {

enum class FlightEnd {
  kLanded,      // the figures are the table's flight
  kLaunchOnly,  // the first point after the launch was already below the ground
  kUnfinished,  // the points stopped in the air (a cut, a height that is not a number)
};

struct TableFlight {
  FlightEnd end = FlightEnd::kUnfinished;
  FlightFigures figures;  // kLanded
};

namespace flight_geometry {

// Three points at t - h, t, t + h (the grid's steps, equal to within the
// running sum's rounding): the parabola through their heights, as
// y1 + b*u + c*u^2 with u the time from the middle one.
struct Parabola {
  double b, c;
};

inline Parabola through(const TimedPoint& p0, const TimedPoint& p1, const TimedPoint& p2,
                        double TimedPoint::*coordinate) {
  const double h = (p2.t - p0.t) / 2;
  const double y0 = p0.*coordinate, y1 = p1.*coordinate, y2 = p2.*coordinate;
  return {(y2 - y0) / (2 * h), (y0 - 2 * y1 + y2) / (2 * h * h)};
}

// The greatest height of the parabola through the highest point and its
// neighbours: its vertex where it bends down, else the highest point.
inline double apex(const TimedPoint& before, const TimedPoint& top, const TimedPoint& after) {
  const Parabola p = through(before, top, after, &TimedPoint::y);
  if (!(p.c < 0)) return top.y;
  const double u = -p.b / (2 * p.c);
  const double h = (after.t - before.t) / 2;
  if (!(std::fabs(u) <= h)) return top.y;  // the rows are not what a flight makes
  return top.y + p.b * u + p.c * u * u;
}

// Where the height reaches 0 between `last` (above -eps) and `below` (the
// first at or below -eps), on the parabola through them and the point
// before the last: the time from `last`, within (-h, h].
inline double landing_offset(const TimedPoint& before, const TimedPoint& last,
                             const TimedPoint& below) {
  const double h = (below.t - before.t) / 2;
  // The bracket of the sign change: after the last point, or, where the
  // last one is already at or below 0, before it.
  const double lo = last.y > 0 ? 0 : -h;
  const double hi = last.y > 0 ? h : 0;
  const Parabola p = through(before, last, below, &TimedPoint::y);
  const auto height = [&](double u) { return last.y + p.b * u + p.c * u * u; };
  // Bisection on the parabola: it changes sign in the bracket (the heights
  // at its ends are those of the points), whatever its curvature.
  double a = lo, z = hi;
  const bool above_at_lo = height(lo) > 0;
  for (int i = 0; i < 200; ++i) {
    const double mid = a + (z - a) / 2;
    if (!(mid > a && mid < z)) break;
    ((height(mid) > 0) == above_at_lo ? a : z) = mid;
  }
  return a + (z - a) / 2;
}

}  // namespace flight_geometry

// An observer that refuses the first point after the launch at or below
// the ground, and any beyond `limit`: where the loop then stops, the height
// crosses 0 between the last two points and the refused one.
struct GroundStop {
  std::uint64_t limit = 0;
  std::uint64_t points = 0;
  bool row(double /*t*/, double /*x*/, double y) {
    return !(points > 0 && y <= 0) && points++ < limit;
  }
};

// Whether the height came down to 0 before the last two points of a landed
// loop: a flight so low, or a step so short, that several points lie
// between 0 and -eps.  Its landing is then found by a run to the ground.
inline bool landed_before_the_last_points(const RunEnd& end) {
  return end.stop == Stop::kLanded && end.points >= 3 && end.before_last.y <= 0;
}

// An observer that finds the highest point and its neighbours on the way
// of the points to another observer; with the end of the loop, which holds
// the last points and the first below the ground, the flight.
template <PointObserver Inner>
class FlightMeter {
 public:
  explicit FlightMeter(Inner& inner) : inner_(inner) {}

  bool row(double t, double x, double y) {
    if (y > top_.y) {
      before_top_ = top_;
      top_ = {t, x, y};
      after_top_due_ = true;
    } else if (after_top_due_) {
      after_top_ = {t, x, y};
      after_top_due_ = false;
    }
    return inner_.row(t, x, y);
  }

  // The flight, once the loop has ended as `end` says: landed, or stopped
  // by a GroundStop.
  [[nodiscard]] TableFlight flight(const RunEnd& end) const {
    const bool ended = end.stop == Stop::kLanded || std::is_same_v<Inner, GroundStop>;
    if (!ended || !std::isfinite(end.below.y) || end.points == 0) return {};
    if (end.points == 1) return {.end = FlightEnd::kLaunchOnly, .figures = {}};
    // Rising, every point is the highest so far: the one before the
    // highest is the previous highest, unless the highest is the launch.
    const bool top_is_launch = !(before_top_.y > -std::numeric_limits<double>::infinity());
    const TimedPoint after = after_top_due_ ? end.below : after_top_;
    const double apex = top_is_launch ? top_.y : flight_geometry::apex(before_top_, top_, after);
    const double u = flight_geometry::landing_offset(end.before_last, end.last, end.below);
    const flight_geometry::Parabola x =
        flight_geometry::through(end.before_last, end.last, end.below, &TimedPoint::x);
    return {.end = FlightEnd::kLanded,
            .figures = {
                .time = end.last.t + u, .range = end.last.x + x.b * u + x.c * u * u, .apex = apex}};
  }

 private:
  static constexpr double kNone = -std::numeric_limits<double>::infinity();
  Inner& inner_;
  TimedPoint top_{0, 0, kNone};
  TimedPoint before_top_{0, 0, kNone};
  TimedPoint after_top_;
  bool after_top_due_ = false;
};

// An observer that takes up to `limit` points and keeps none: the flight of
// a model at a step measured without a table.
struct PointLimit {
  std::uint64_t limit = 0;
  std::uint64_t points = 0;
  bool row(double /*t*/, double /*x*/, double /*y*/) { return points++ < limit; }
};

}  // namespace trajectory
