// What a table says of its flight, read row by row: the landing and the
// apex, interpolated between the rows, and how the table ended.
//
// The landing is where y reaches 0 on the parabola in t through the last
// three rows (exact for the drag-free flight, whose y is a parabola in t and
// x a line), at most two steps past the last row, which is the last point
// above the ground.  The apex is the vertex of the parabola through the
// highest row and its neighbours.
#pragma once

#include <array>
#include <cstdint>

namespace plot {

enum class TableEnd {
  kLanded,      // down to the ground: a flight time and a range
  kLaunchOnly,  // one row: the body never left the ground
  kNonFinite,   // the rows stop being finite numbers
  kCut,         // the file reached the program's size limit
  kInFlight,    // the rows stop while the body is still in the air
  kTwoRows,     // two rows: too few to find where the body lands
  kNoFinite,    // not one row of finite numbers, the launch row included
};

struct FlightSummary {
  TableEnd end = TableEnd::kLaunchOnly;
  std::uint64_t rows = 0;  // finite rows, the launch row included
  double dt = 0;           // the step, from the table's times
  double flight_time = 0;  // kLanded: when y reaches 0
  double range = 0;        // kLanded: x there
  double apex_t = 0, apex_x = 0, apex_y = 0;
  double last_t = 0;  // the time of the last finite row
};

class FlightAnalysis {
 public:
  // The rows in table order, up to the first that is not finite.
  void add(double t, double x, double y);
  // A row that is not finite came: the rows after it say nothing.
  void stop_at_non_finite() { non_finite_ = true; }

  // `cut`: the file is as long as the program's size limit lets it be.
  [[nodiscard]] FlightSummary finish(bool cut) const;

 private:
  struct Row {
    double t, x, y;
  };
  std::array<Row, 3> last_{};  // the last three rows, the newest at [2]
  Row before_highest_{}, highest_{}, after_highest_{};
  std::uint64_t rows_ = 0;
  std::uint64_t highest_index_ = 0;
  bool non_finite_ = false;
};

}  // namespace plot
