#include "flight_analysis.h"

#include <cmath>

namespace plot {
namespace {

// The parabola through three points (t0, v0), (t1, v1), (t2, v2) in Newton's
// form, at t.
double through(double t0, double v0, double t1, double v1, double t2, double v2, double t) {
  const double a01 = (v1 - v0) / (t1 - t0);
  const double a12 = (v2 - v1) / (t2 - t1);
  const double c = (a12 - a01) / (t2 - t0);
  return v0 + a01 * (t - t0) + c * (t - t0) * (t - t1);
}

}  // namespace

void FlightAnalysis::add(double t, double x, double y) {
  if (non_finite_) return;
  const Row row{t, x, y};
  if (rows_ > 0 && highest_index_ == rows_ - 1) after_highest_ = row;
  if (rows_ == 0 || y > highest_.y) {
    before_highest_ = rows_ > 0 ? last_[2] : row;
    highest_ = row;
    highest_index_ = rows_;
  }
  last_[0] = last_[1];
  last_[1] = last_[2];
  last_[2] = row;
  ++rows_;
}

FlightSummary FlightAnalysis::finish(bool cut) const {
  FlightSummary s;
  s.rows = rows_;
  const Row& last = last_[2];
  s.last_t = last.t;
  s.dt = rows_ > 1 ? last.t / static_cast<double>(rows_ - 1) : 0;
  s.apex_t = highest_.t;
  s.apex_x = highest_.x;
  s.apex_y = highest_.y;
  if (rows_ >= 3 && highest_index_ > 0 && highest_index_ + 1 < rows_) {
    const Row& a = before_highest_;
    const Row& b = highest_;
    const Row& c = after_highest_;
    const double a01 = (b.y - a.y) / (b.t - a.t);
    const double a12 = (c.y - b.y) / (c.t - b.t);
    const double curvature = (a12 - a01) / (c.t - a.t);
    if (curvature < 0) {
      const double t = (a.t + b.t) / 2 - a01 / (2 * curvature);
      const double y = through(a.t, a.y, b.t, b.y, c.t, c.y, t);
      const double x = through(a.t, a.x, b.t, b.x, c.t, c.x, t);
      // Rows near the largest double overflow the parabola: the highest
      // row itself is the apex then.
      if (std::isfinite(t) && std::isfinite(x) && std::isfinite(y)) {
        s.apex_t = t;
        s.apex_y = y;
        s.apex_x = x;
      }
    }
  }

  // Nothing to tell of a table without one row of numbers, cut or not.
  if (rows_ == 0 && non_finite_) {
    s.end = TableEnd::kNoFinite;
    return s;
  }
  // The cut is what ended the table, whatever its rows hold.
  if (cut) {
    s.end = TableEnd::kCut;
    return s;
  }
  if (non_finite_) {
    s.end = TableEnd::kNonFinite;
    return s;
  }
  if (rows_ <= 1) {
    s.end = TableEnd::kLaunchOnly;
    return s;
  }
  if (rows_ == 2) {
    s.end = TableEnd::kTwoRows;
    return s;
  }

  // y = 0 on the parabola through the last three rows, at s = t - t_last
  // between the last row and two steps past it.
  const double h = last.t - last_[1].t;
  double slope = (last.y - last_[1].y) / h;
  const double a01 = (last_[1].y - last_[0].y) / (last_[1].t - last_[0].t);
  const double curvature = (slope - a01) / (last.t - last_[0].t);
  slope += curvature * h;  // the derivative at the last row
  // curvature*s^2 + slope*s + y_last = 0
  double root = NAN;
  if (std::fabs(curvature) * h < 1e-12 * std::fabs(slope)) {
    root = -last.y / slope;
  } else {
    const double discriminant = slope * slope - 4 * curvature * last.y;
    if (discriminant >= 0) {
      const double q = -(slope + std::copysign(std::sqrt(discriminant), slope)) / 2;
      const double r1 = q / curvature;
      const double r2 = q != 0 ? last.y / q : r1;
      const double lo = std::fmin(r1, r2);
      const double hi = std::fmax(r1, r2);
      root = lo >= -1e-9 * h ? lo : hi;
    }
  }
  if (!(root >= -1e-9 * h && root <= 2 * h)) {
    s.end = TableEnd::kInFlight;
    return s;
  }
  const double t = last.t + root;
  s.end = TableEnd::kLanded;
  s.flight_time = t;
  s.range = through(last_[0].t, last_[0].x, last_[1].t, last_[1].x, last.t, last.x, t);
  return s;
}

}  // namespace plot
