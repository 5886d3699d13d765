// What a table says of its flight, read row by row: the landing and the
// apex, interpolated between the rows, and how the table ended.
//
// The tables print every number with five decimals, so below a step of
// 1e-5 s consecutive rows may print the same time, and below about 1e-3 s
// neighbouring heights differ by little more than their rounding.  The time
// of a row is therefore taken from its place in the table: t = t0 + i*dt,
// dt the step that the whole table's times allow (the shortest decimal
// within their rounding, as it was typed).  Where neighbouring rows tell too
// little, rows further apart are used: the analysis keeps, besides the last
// rows, the newest rows at indices that are multiples of 1, 2, 4, 8, ...
// (also as they were at the highest row) and the rows after the highest at
// those distances, a few dozen of each, so memory stays bounded however long
// the table.
//
// The landing is where y reaches 0 on the parabola in t through the last
// row and two rows before it (the last three where their heights differ by
// more than the rounding; exact for the drag-free flight, whose y is a
// parabola in t and x a line), at most two steps past the last row, which
// is the last point above the ground; on a descent so straight that the
// rounded rows bend that parabola upwards, on its tangent at the last row.
// The apex is the vertex of the parabola through the highest row and its
// neighbours where they tell it, checked against a cubic through one more
// row; where they part by more than 0,5 %, only the rows around it are
// given.  Where the neighbours are too close for their rounding, the apex
// is the vertex of a cubic fitted to rows further apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plot {

enum class TableEnd {
  kLanded,      // down to the ground: a flight time and a range
  kLaunchOnly,  // one row: the launch row only
  kNonFinite,   // the rows stop being finite numbers
  kCut,         // the file reached the program's size limit
  kInFlight,    // the rows stop while the body is still in the air
  kTwoRows,     // two rows: too few to find where the body lands
  kNoFinite,    // not one row of finite numbers, the launch row included
  kTimeBack,    // the time goes back (a damaged table, or two flights in one)
};

struct FlightSummary {
  TableEnd end = TableEnd::kLaunchOnly;
  std::uint64_t rows = 0;  // finite rows, the launch row included
  double dt = 0;           // the step, from the table's times, as it was typed
  double flight_time = 0;  // kLanded: when y reaches 0
  double range = 0;        // kLanded: x there
  double apex_t = 0, apex_x = 0, apex_y = 0;
  // The rows do not tell the apex better than between these times: apex_y
  // and apex_x are then those of the highest row.
  bool apex_between = false;
  double apex_from = 0, apex_to = 0;
  double last_t = 0;  // the time of the last finite row, before kTimeBack's
  double back_t = 0;  // kTimeBack: the time of the row that went back
};

// The step that the times of a table allow: the decimal with the fewest
// significant digits within `uncertainty` of `estimate`; the estimate
// itself when none is, or when the interval holds zero.
double typed_step(double estimate, double uncertainty);

class FlightAnalysis {
 public:
  // The rows in table order, up to the first that is not finite.  A row
  // whose time goes back against the table's step ends the analysis: a
  // table's time is a running sum of its step, and the rounding of such a
  // sum never goes back.
  void add(double t, double x, double y);
  // A row that is not finite came: the rows after it say nothing.
  void stop_at_non_finite() { non_finite_ = true; }
  // Whether a row's time went back: the rows from it on are left out.
  [[nodiscard]] bool time_went_back() const { return time_back_; }

  // `cut`: the file is as long as the program's size limit lets it be.
  [[nodiscard]] FlightSummary finish(bool cut) const;

  // The rows kept at each spacing 2^j: up to 2^63.
  static constexpr int kLevels = 64;
  // The rows of each spacing kept, in a ring: the 2^j-th row after the
  // kRing newest goes in the place of the oldest.
  static constexpr std::size_t kRing = 32;

  struct Row {
    double t, x, y;       // as the table prints them
    std::uint64_t index;  // from 0, the launch row
  };
  // Level j: the newest rows whose index is a multiple of 2^j; row index
  // i*2^j at place i % kRing.
  using Levels = std::array<std::array<Row, kRing>, kLevels>;

 private:
  [[nodiscard]] double time_of(const Row& row, double dt) const;
  void apex(FlightSummary& s) const;
  void landing(FlightSummary& s) const;

  // The rows of the table so far, at every spacing.
  Levels trail_{};
  // The highest row (the first of equal heights) and its neighbours.
  Row before2_highest_{}, before_highest_{}, highest_{}, after_highest_{}, after2_highest_{};
  // The last of the rows as high as the highest: the levels as they were
  // at it, and at level j the rows m*2^j after it, m = 1 to kRing, at
  // place m - 1.
  Row top_{};
  bool top_open_ = false;  // the rows are still as high as top_
  Levels before_top_{};
  Levels after_top_{};
  std::uint64_t after_top_rows_ = 0;  // the rows after top_ so far
  double first_t_ = 0, last_t_ = 0;
  std::uint64_t rows_ = 0;
  bool non_finite_ = false;
  int direction_ = 0;  // the sign of the first change of the time; 0: none yet
  bool time_back_ = false;
  double back_t_ = 0;
};

}  // namespace plot
