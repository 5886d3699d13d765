// Thinning a trajectory of any length to a few thousand points for drawing.
//
// Points arrive in table order and are kept at a uniform stride in row
// number, which doubles whenever the kept points reach twice the budget, so
// memory stays bounded however long the table.  The curve drawn through them
// keeps its shape; the highest point and the last point are always kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plot {

struct Point {
  double t, x, y;
  std::uint64_t index;  // row number in the table, from 0
};

class CurveThinner {
 public:
  explicit CurveThinner(std::size_t budget = 1000) : budget_(budget) {}

  void add(double t, double x, double y);

  // The kept points in table order: at most 2 * budget + 2 of them.
  [[nodiscard]] std::vector<Point> points() const;
  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] const Point& highest() const { return highest_; }
  [[nodiscard]] std::uint64_t count() const { return count_; }

 private:
  std::size_t budget_;
  std::uint64_t stride_ = 1;  // a power of two
  std::uint64_t count_ = 0;
  std::vector<Point> kept_;
  Point highest_{0, 0, 0, 0};
  Point last_{0, 0, 0, 0};
};

}  // namespace plot
