#include "flight_analysis.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <vector>

namespace plot {
namespace {

using Row = FlightAnalysis::Row;
using Levels = FlightAnalysis::Levels;

// The unit of the tables' fifth decimal: every number is within half of it.
constexpr double kUnit = 1e-5;
// Heights this many units apart tell a slope; this many a curvature.
constexpr double kSlopeUnits = 100;
constexpr double kCurvatureUnits = 10;
constexpr double kFitUnits = 200;
// The rows fitted around the apex reach at most this share of the rise.
constexpr double kFitReach = 8;
// Where the parabola and the cubic through the rows around the apex part
// by more than this share, the rows do not tell the apex.
constexpr double kApexAgreement = 0.005;

// The parabola through three points (t0, v0), (t1, v1), (t2, v2) in Newton's
// form, at t.
double through(double t0, double v0, double t1, double v1, double t2, double v2, double t) {
  const double a01 = (v1 - v0) / (t1 - t0);
  const double a12 = (v2 - v1) / (t2 - t1);
  const double c = (a12 - a01) / (t2 - t0);
  return v0 + a01 * (t - t0) + c * (t - t0) * (t - t1);
}

struct Node {
  double t, x, y;
};

struct Vertex {
  bool found = false;
  double t = 0, x = 0, y = 0;
};

// The vertex of the parabola through three nodes in time order, where it
// bends downwards.
Vertex parabola_vertex(const Node& a, const Node& b, const Node& c) {
  const double a01 = (b.y - a.y) / (b.t - a.t);
  const double a12 = (c.y - b.y) / (c.t - b.t);
  const double curvature = (a12 - a01) / (c.t - a.t);
  Vertex v;
  if (!(curvature < 0)) return v;
  v.t = (a.t + b.t) / 2 - a01 / (2 * curvature);
  v.y = through(a.t, a.y, b.t, b.y, c.t, c.y, v.t);
  v.x = through(a.t, a.x, b.t, b.x, c.t, c.x, v.t);
  // Rows near the largest double overflow the parabola.
  v.found = std::isfinite(v.t) && std::isfinite(v.x) && std::isfinite(v.y);
  return v;
}

// The cubic through four nodes in Newton's form.
struct Cubic {
  std::array<double, 4> t{}, c{};  // c: the divided differences

  static Cubic through_nodes(const std::array<Node, 4>& n, double Node::*value) {
    Cubic p;
    std::array<double, 4> d{};
    for (std::size_t i = 0; i < 4; ++i) {
      p.t[i] = n[i].t;
      d[i] = n[i].*value;
    }
    for (std::size_t k = 1; k < 4; ++k) {
      for (std::size_t i = 3; i >= k; --i) d[i] = (d[i] - d[i - 1]) / (p.t[i] - p.t[i - k]);
    }
    p.c = d;
    return p;
  }
  [[nodiscard]] double at(double s) const {
    return c[0] + (s - t[0]) * (c[1] + (s - t[1]) * (c[2] + (s - t[2]) * c[3]));
  }
  [[nodiscard]] double slope(double s) const {
    const double u0 = s - t[0], u1 = s - t[1], u2 = s - t[2];
    return c[1] + c[2] * (u0 + u1) + c[3] * (u1 * u2 + u0 * u2 + u0 * u1);
  }
  [[nodiscard]] double bend(double s) const {
    return 2 * c[2] + 2 * c[3] * ((s - t[0]) + (s - t[1]) + (s - t[2]));
  }
};

// Where the cubic's slope is zero, by Newton's steps from `start`, within
// [from, to]; NaN where it is not found there.
double cubic_vertex(const Cubic& p, double start, double from, double to) {
  double s = start;
  for (int i = 0; i < 50; ++i) {
    const double bend = p.bend(s);
    if (!(bend < 0)) return NAN;
    const double next = s - p.slope(s) / bend;
    if (!std::isfinite(next)) return NAN;
    const bool settled = std::fabs(next - s) <= 1e-15 * (std::fabs(s) + (to - from));
    s = next;
    if (settled) break;
  }
  return s >= from && s <= to ? s : NAN;
}

// The least-squares cubic a + b s + c s^2 + d s^3 through the points.
std::array<double, 4> fitted_cubic(const double* s, const double* v, int count) {
  std::array<std::array<double, 5>, 4> m{};
  for (int k = 0; k < count; ++k) {
    std::array<double, 4> p = {1, s[k], s[k] * s[k], s[k] * s[k] * s[k]};
    for (std::size_t i = 0; i < 4; ++i) {
      for (std::size_t j = 0; j < 4; ++j) m[i][j] += p[i] * p[j];
      m[i][4] += p[i] * v[k];
    }
  }
  for (std::size_t col = 0; col < 4; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < 4; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    std::swap(m[col], m[pivot]);
    for (std::size_t r = 0; r < 4; ++r) {
      if (r == col || m[col][col] == 0) continue;
      const double f = m[r][col] / m[col][col];
      for (std::size_t j = col; j < 5; ++j) m[r][j] -= f * m[col][j];
    }
  }
  std::array<double, 4> c{};
  for (std::size_t i = 0; i < 4; ++i) c[i] = m[i][4] / m[i][i];
  return c;
}

double cubic_at(const std::array<double, 4>& c, double s) {
  return c[0] + s * (c[1] + s * (c[2] + s * c[3]));
}

// The k-th newest row of level j of a table's first `rows` rows; none past
// the oldest kept.
const Row* newest(const Levels& levels, std::uint64_t rows, int j, std::uint64_t k) {
  if (rows == 0) return nullptr;
  const std::uint64_t count = ((rows - 1) >> j) + 1;
  if (k >= count || k >= FlightAnalysis::kRing) return nullptr;
  return &levels[static_cast<std::size_t>(j)][(count - 1 - k) % FlightAnalysis::kRing];
}

// The rows of level j (the table's first `rows` rows) at least 2^j before
// `index`, the newest first: how many there are, at most two.
int rows_before(const Levels& levels, std::uint64_t rows, int j, std::uint64_t index,
                std::array<Row, 2>& out) {
  const std::uint64_t spacing = std::uint64_t{1} << j;
  if (index < spacing) return 0;
  int found = 0;
  for (std::uint64_t k = 0; found < 2; ++k) {
    const Row* row = newest(levels, rows, j, k);
    if (row == nullptr) break;
    if (row->index <= index - spacing) out[static_cast<std::size_t>(found++)] = *row;
  }
  return found;
}

}  // namespace

double typed_step(double estimate, double uncertainty) {
  if (!std::isfinite(estimate) || !(uncertainty > 0)) return estimate;
  if (estimate - uncertainty <= 0 && estimate + uncertainty >= 0) return estimate;
  for (int digits = 1; digits <= 17; ++digits) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, estimate,
                                       std::chars_format::scientific, digits - 1);
    if (written.ec != std::errc{}) break;
    double value = 0;
    const auto read = std::from_chars(text, written.ptr, value);
    if (read.ec == std::errc{} && std::fabs(value - estimate) <= uncertainty) return value;
  }
  return estimate;
}

void FlightAnalysis::add(double t, double x, double y) {
  if (non_finite_ || time_back_) return;
  if (rows_ > 0 && t != last_t_) {
    const int direction = t > last_t_ ? 1 : -1;
    if (direction_ == 0) {
      direction_ = direction;
    } else if (direction != direction_) {
      time_back_ = true;
      back_t_ = t;
      return;
    }
  }
  const Row row{t, x, y, rows_};
  if (rows_ == 0) first_t_ = t;
  last_t_ = t;

  // The highest row, the first of equal ones, and its neighbours.
  if (rows_ > 0 && highest_.index + 1 == rows_) after_highest_ = row;
  if (rows_ > 0 && highest_.index + 2 == rows_) after2_highest_ = row;
  if (rows_ == 0 || y > highest_.y) {
    before_highest_ = rows_ > 0 ? *newest(trail_, rows_, 0, 0) : row;
    before2_highest_ = rows_ > 1 ? *newest(trail_, rows_, 0, 1) : before_highest_;
    highest_ = row;
  }

  // The last row as high as the highest, and the rows after it.
  if (rows_ == 0 || y >= top_.y) {
    top_ = row;
    top_open_ = true;
    after_top_rows_ = 0;
  } else {
    if (top_open_) {
      // The levels end at top_, the row before this one.
      const auto used =
          std::min<std::size_t>(static_cast<std::size_t>(std::bit_width(rows_)), kLevels);
      std::copy_n(trail_.begin(), used, before_top_.begin());
      top_open_ = false;
    }
    const std::uint64_t offset = rows_ - top_.index;
    after_top_rows_ = offset;
    for (int j = 0; j < kLevels && (offset & ((std::uint64_t{1} << j) - 1)) == 0; ++j) {
      const std::uint64_t m = offset >> j;
      if (m > kRing) continue;
      after_top_[static_cast<std::size_t>(j)][m - 1] = row;
    }
  }

  for (int j = 0; j < kLevels; ++j) {
    if (j > 0 && (rows_ & ((std::uint64_t{1} << j) - 1)) != 0) break;
    trail_[static_cast<std::size_t>(j)][(rows_ >> j) % kRing] = row;
  }
  ++rows_;
}

double FlightAnalysis::time_of(const Row& row, double dt) const {
  return first_t_ + static_cast<double>(row.index) * dt;
}

void FlightAnalysis::apex(FlightSummary& s) const {
  const double dt = s.dt;
  auto node = [this, dt](const Row& r) { return Node{time_of(r, dt), r.x, r.y}; };
  s.apex_t = time_of(highest_, dt);
  s.apex_x = highest_.x;
  s.apex_y = highest_.y;
  if (rows_ < 3 || highest_.index == 0 || highest_.index + 1 >= rows_) return;

  const Node a = node(before_highest_);
  const Node b = node(highest_);
  const Node c = node(after_highest_);
  const double drop = std::min(b.y - a.y, b.y - c.y);
  if (!(drop < kCurvatureUnits * kUnit)) {
    // Neighbours far enough below the highest row for their rounding.
    const Vertex v = parabola_vertex(a, b, c);
    if (!v.found) return;
    s.apex_t = v.t;
    s.apex_x = v.x;
    s.apex_y = v.y;
    // One more row: the cubic through the four must find the same apex.
    // Three rows have none to check the parabola with.
    const bool after2 = highest_.index + 2 < rows_;
    bool agree = false;
    if (after2 || highest_.index >= 2) {
      const std::array<Node, 4> four = after2
                                           ? std::array<Node, 4>{a, b, c, node(after2_highest_)}
                                           : std::array<Node, 4>{node(before2_highest_), a, b, c};
      const Cubic cubic = Cubic::through_nodes(four, &Node::y);
      const double t = cubic_vertex(cubic, v.t, a.t, c.t);
      agree = std::isfinite(t) &&
              std::fabs(t - v.t) <= kApexAgreement * std::fabs(v.t - first_t_) &&
              std::fabs(cubic.at(t) - v.y) <= kApexAgreement * std::fabs(v.y);
    }
    if (!agree) {
      s.apex_between = true;
      s.apex_from = a.t;
      s.apex_to = c.t;
      s.apex_t = b.t;
      s.apex_x = b.x;
      s.apex_y = b.y;
    }
    return;
  }

  // Rows so close that their rounding hides the bend: a cubic fitted by
  // least squares to the rows 2^j apart on both sides of the last highest
  // row, as many on each side, the smallest j whose outermost rows are well
  // below it, and no further out than an eighth of the rise (a strongly
  // damped flight bends within it).
  const Node top = node(top_);
  const double rise = std::fabs(top.t - first_t_);
  int chosen = -1;
  std::uint64_t side = 0;
  for (int j = 0; j < kLevels; ++j) {
    const std::uint64_t after = std::min<std::uint64_t>(after_top_rows_ >> j, kRing);
    std::uint64_t before = 0;
    while (before < after && newest(before_top_, top_.index + 1, j, before + 1) != nullptr) {
      ++before;
    }
    if (before < 2) break;
    const double spacing = std::ldexp(dt, j);
    const double within = std::floor(rise / kFitReach / spacing);
    if (within < 2 && chosen >= 0) break;
    before = std::min(before, static_cast<std::uint64_t>(std::max(2.0, std::min(within, 64.0))));
    chosen = j;
    side = before;
    const Row& outer_before = *newest(before_top_, top_.index + 1, j, before);
    const Row& outer_after = after_top_[static_cast<std::size_t>(j)][before - 1];
    if (std::min(top.y - outer_before.y, top.y - outer_after.y) >= kFitUnits * kUnit) break;
  }
  if (chosen < 0) return;
  const auto j = static_cast<std::size_t>(chosen);
  std::vector<double> sv, xv, yv;
  const double reach = std::ldexp(dt, chosen) * static_cast<double>(side);
  auto take = [&](const Row& r) {
    sv.push_back((time_of(r, dt) - top.t) / reach);
    xv.push_back(r.x);
    yv.push_back(r.y - top.y);
  };
  // The newest row of the level before the top may be the top itself.
  for (std::uint64_t k = 0; k <= side; ++k) take(*newest(before_top_, top_.index + 1, chosen, k));
  for (std::uint64_t m = 0; m < side; ++m) take(after_top_[j][m]);
  const auto count = static_cast<int>(sv.size());
  const std::array<double, 4> cy = fitted_cubic(sv.data(), yv.data(), count);
  const double lowest = *std::min_element(sv.begin(), sv.end());
  const double highest = *std::max_element(sv.begin(), sv.end());
  // Where 3d s^2 + 2c s + b = 0 with the curve bending down, nearest the
  // top row.
  double best = NAN;
  auto consider = [&](double root) {
    if (!std::isfinite(root) || !(2 * cy[2] + 6 * cy[3] * root < 0)) return;
    if (root < lowest || root > highest) return;
    if (std::isnan(best) || std::fabs(root) < std::fabs(best)) best = root;
  };
  if (std::fabs(cy[3]) < 1e-12 * std::fabs(cy[2])) {
    consider(-cy[1] / (2 * cy[2]));
  } else {
    const double discriminant = 4 * cy[2] * cy[2] - 12 * cy[3] * cy[1];
    if (discriminant >= 0) {
      const double q = -(2 * cy[2] + std::copysign(std::sqrt(discriminant), cy[2])) / 2;
      consider(q / (3 * cy[3]));
      if (q != 0) consider(cy[1] / q);
    }
  }
  if (std::isnan(best)) return;
  const std::array<double, 4> cx = fitted_cubic(sv.data(), xv.data(), count);
  const double t = top.t + best * reach;
  const double x = cubic_at(cx, best);
  const double y = top.y + cubic_at(cy, best);
  if (std::isfinite(t) && std::isfinite(x) && std::isfinite(y)) {
    s.apex_t = t;
    s.apex_x = x;
    s.apex_y = y;
  }
}

void FlightAnalysis::landing(FlightSummary& s) const {
  const double dt = s.dt;
  const Row& last_row = *newest(trail_, rows_, 0, 0);
  // The last row and two before it: the nearest whose heights differ by
  // more than their rounding.
  std::array<Row, 2> before{};
  for (int j = 0; j < kLevels; ++j) {
    std::array<Row, 2> rows{};
    if (rows_before(trail_, rows_, j, last_row.index, rows) < 2) break;
    before = rows;
    if (std::fabs(rows[1].y - last_row.y) >= kSlopeUnits * kUnit) break;
  }
  const Node last{time_of(last_row, dt), last_row.x, last_row.y};
  const Node n1{time_of(before[0], dt), before[0].x, before[0].y};
  const Node n0{time_of(before[1], dt), before[1].x, before[1].y};

  // y = 0 on the parabola through the three rows, at s = t - t_last
  // between the last row and two steps past it.
  const double h = last.t - n1.t;
  const double step = std::fabs(dt);
  double slope = (last.y - n1.y) / h;
  const double a01 = (n1.y - n0.y) / (n1.t - n0.t);
  const double curvature = (slope - a01) / (last.t - n0.t);
  slope += curvature * h;  // the derivative at the last row
  auto within = [step](double root) { return root >= -1e-9 * step && root <= 2 * step; };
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
      root = lo >= -1e-9 * step ? lo : hi;
    }
  }
  // A descent that the rounded rows bend upwards: the tangent.
  if (!within(root) && slope < 0) root = -last.y / slope;
  if (!within(root)) {
    s.end = TableEnd::kInFlight;
    return;
  }
  const double t = last.t + root;
  s.end = TableEnd::kLanded;
  s.flight_time = t;
  s.range = through(n0.t, n0.x, n1.t, n1.x, last.t, last.x, t);
}

FlightSummary FlightAnalysis::finish(bool cut) const {
  FlightSummary s;
  s.rows = rows_;
  s.last_t = last_t_;
  if (rows_ > 1) {
    const auto spans = static_cast<double>(rows_ - 1);
    // Both ends are within half a unit of the fifth decimal.
    s.dt = typed_step((last_t_ - first_t_) / spans, kUnit / spans);
  }
  apex(s);

  // Nothing to tell of a table without one row of numbers, cut or not.
  if (rows_ == 0 && non_finite_) {
    s.end = TableEnd::kNoFinite;
    return s;
  }
  // A table whose time goes back is no flight's, cut or not.
  if (time_back_) {
    s.end = TableEnd::kTimeBack;
    s.back_t = back_t_;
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
  landing(s);
  return s;
}

}  // namespace plot
