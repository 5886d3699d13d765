// The picture of the four trajectories: one SVG chart, y against x with
// equal scales, axes, ticks, a legend with each model's range, highest point
// and flight time, and a title.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "curve_thinning.h"

namespace plot {

struct Curve {
  std::vector<Point> points;  // thinned, in table order
  Point highest;              // the largest height
  Point last;                 // the last drawn row: range and flight time
};

// The chart of up to four curves (problems 1 to 4; a missing one is not
// drawn, and the legend says so), as UTF-8 SVG text.
std::string render_svg(const std::vector<std::optional<Curve>>& curves);

// A number for the labels: at most `decimals` decimals, trailing zeros
// dropped, a comma as the separator, "−" (the minus sign) for negatives.
std::string label_number(double value, int decimals);

// A value of the legend: two decimals, a comma, "−" for negatives.
std::string fixed_number(double value);

}  // namespace plot
