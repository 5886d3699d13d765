// The words and numbers of trajectory-plot's summary, the same in its
// legend and on stdout: UTF-8, numbers written without any locale.
#pragma once

#include <string>
#include <string_view>

#include "flight_analysis.h"
#include "run_data.h"

namespace plot {

// v with `decimals` decimals and a comma, "-" before negatives; beyond a
// million in the form "1,63e+148".  Never NaN-signed, never the locale's.
std::string decimal(double v, int decimals);

// "Без сопротивления воздуха" ... for problems 1 to 4.
std::string_view model_name(int problem);

// How the table ended, with the flight time, range, apex and rows where the
// table has them; `brief`, the same numbers in fewer words, for the legend.
std::string summary_text(const FlightSummary& summary, bool brief = false);

// The largest deviation of problem 2 from problem 3.
std::string deviation_text(const Deviation& deviation);

// "Папка DIR, dt = 0,01 с"; dt of the first table that has one.
std::string run_heading(const Run& run);

// The observed order between two runs: log(e1/e2)/log(dt1/dt2).
std::string order_text(double dt1, double e1, double dt2, double e2);

// A step: six significant digits, a comma.
std::string step_text(double dt);

// The step of a run: that of its first table with more than one row; 0
// when there is none.
double run_step(const Run& run);

}  // namespace plot
