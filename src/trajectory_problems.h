// The four problems: each runs its model through the frame into its table
// file, problemN.txt, and returns how the table ended.  Nothing is printed
// here; the program reports the outcomes.
#pragma once

#include <optional>

#include "table_file.h"

namespace trajectory {

table::Outcome problem1(double speed, double angle, double dt, table::FileOptions options = {});
table::Outcome problem2(double mass, double speed, double angle, double k, double dt,
                        table::FileOptions options = {});
table::Outcome problem3(double mass, double speed, double angle, double k, double dt,
                        table::FileOptions options = {});
table::Outcome problem4(double mass, double speed, double angle, double k, double dt,
                        table::FileOptions options = {});

// About how many rows problem 1's table will have: its drag-free flight
// lasts 2 speed sin(angle) / g.  None when the heights overflow on the way:
// such a table ends early, on a height that is not a number.
std::optional<double> problem1_rows(double speed, double angle, double dt);

}  // namespace trajectory
