// The frame that the four trajectory problems share: the physical constants,
// the table file, the time loop with its landing test, and the message that
// ends each problem.  A model supplies only its set-up (its constructor) and
// its update (the position at the already advanced time).
#pragma once

#include <cstdint>
#include <string_view>

#include "table_file.h"

namespace trajectory {

inline constexpr double g = 9.80665;  // gravitational acceleration, m/s^2
inline constexpr double eps = 1e-10;  // landing tolerance, m

struct Position {
  double x;
  double y;
};

// What tells one problem's table from another's.
struct TableInfo {
  int number;                     // 1 to 4
  std::string_view file_name;     // "problemN.txt"
  std::string_view title;         // CP1251, with its line break
  std::string_view done_message;  // CP1251, with its line break
};

// Warns on the console, before any row is written, when a table of about
// `rows` rows cannot fit within max_bytes: even the shortest rows would not.
// Returns whether it warned.
bool warn_if_too_long(const TableInfo& info, double rows,
                      std::uint64_t max_bytes = table::kMaxFileBytes);

// Closes the file and tells the console how the problem ended.
table::Outcome finish_table(const TableInfo& info, table::TableFile& file);

// One problem run: the title, then a row for each time point from the launch
// until the height falls to -eps or below (or is not a number); the first
// point at or below -eps is not written.  The time is the running sum of dt.
template <class Model>
table::Outcome run_table(const TableInfo& info, double dt, Model model,
                         std::uint64_t max_bytes = table::kMaxFileBytes) {
  table::TableFile file(std::string(info.file_name), max_bytes);
  file.write_title(info.title);
  double t = 0;
  Position position{0, 0};
  while (position.y > -eps) {
    if (!file.write_row(t, position.x, position.y)) break;
    t = t + dt;
    position = model.update(t);
  }
  return finish_table(info, file);
}

}  // namespace trajectory
