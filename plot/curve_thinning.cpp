/*
 * Thins a stream of points as it arrives, dropping every other kept one when they grow too many,
 * and adds the highest and last only when the points are asked for.
 */
#include "curve_thinning.h"

#include <algorithm>
#include <iterator>

namespace plot {

void CurveThinner::add(double t, double x, double y) {
  const Point point{t, x, y, count_};
  if (count_ == 0 || y > highest_.y) highest_ = point;
  last_ = point;
  ++count_;
  // The stride is a power of two: a mask, not a division, on every row.
  if ((point.index & (stride_ - 1)) != 0) return;
  kept_.push_back(point);
  if (kept_.size() >= 2 * budget_) {
    stride_ *= 2;
    // With a budget of 1000, rows 0 to 1999 at stride 1 shrink to the 1000 even ones.
    std::erase_if(kept_, [this](const Point& p) { return (p.index & (stride_ - 1)) != 0; });
  }
}

std::vector<Point> CurveThinner::points() const {
  std::vector<Point> result = kept_;
  if (count_ == 0) return result;
  for (const Point& extra : {highest_, last_}) {
    const auto at = std::lower_bound(result.begin(), result.end(), extra.index,
                                     [](const Point& p, std::uint64_t i) { return p.index < i; });
    // The index check avoids a duplicate when the point is already kept.
    if (at == result.end() || at->index != extra.index) result.insert(at, extra);
  }
  return result;
}

}  // namespace plot
