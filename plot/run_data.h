// What trajectory-plot knows of one run (one directory of tables): each
// model's thinned curve with its summary, and the deviation of the Verlet
// table from the exact one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "curve_thinning.h"
#include "flight_analysis.h"

namespace plot {

struct Curve {
  std::vector<Point> points;  // thinned, in table order
  FlightSummary summary;
};

// Problem 2 against problem 3, point by point on their shared time grid.
struct Deviation {
  std::vector<Point> points;  // thinned; x is t, y the distance between the two points
  double largest = 0;         // the largest distance, m
  double largest_t = 0;       // its time, s
};

struct Run {
  std::string label;                           // the directory, as given
  std::array<std::optional<Curve>, 4> curves;  // problems 1 to 4; none where unreadable
  std::optional<Deviation> deviation;
};

}  // namespace plot
