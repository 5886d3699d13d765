// The words and numbers of trajectory-plot's summary, the same in its
// legend and on stdout: UTF-8, from the catalogue, numbers by number_text.
#pragma once

#include <string>
#include <string_view>

#include "flight_analysis.h"
#include "run_data.h"

namespace plot {

// How the table ended, with the flight time, range, apex and rows where the
// table has them; `brief`, the same numbers in fewer words, for the legend.
std::string summary_text(const FlightSummary& summary, bool brief = false);

// "Без сопротивления воздуха: полёт ...": the problem's name and summary.
std::string model_summary(const trajectory::Problem& problem, const FlightSummary& summary,
                          bool brief = false);

// The largest deviation of the Verlet table from the exact one.
std::string deviation_text(const Deviation& deviation);

// The estimated error of a run's table of `problem` (from 0) against the run
// of the finest step, or that the run is the finest; empty when it has none.
std::string estimate_text(const Run& run, std::size_t problem);

// Why the run has no deviation: its Verlet and exact tables are on
// different time grids (Run::grids_differ), with their steps.
std::string no_deviation_text(const Run& run);

// A name from the file system (UTF-8, or bytes that are not) as the
// summary, the messages, the picture and the spreadsheet show it: valid
// UTF-8 with nothing in it that acts on a console or breaks a picture.
// Control characters and bytes that are no UTF-8 become \xNN, as a typed
// token is quoted back; the C1 controls and the non-characters U+FFFE and
// U+FFFF, "?".
std::string shown_name(std::string_view name);

// "Папка DIR, dt = 0,01 с"; dt of the first table that has one.
std::string run_heading(const Run& run);

// The observed order between two runs, log(e1/e2)/log(dt1/dt2), in the
// summary's words; not told where the rounding of the tables could change it.
std::string order_line(double dt1, double e1, double dt2, double e2);
// The same for the errors of `problem` (from 0) estimated against the run
// of the step `finest` (estimated_order).
std::string estimate_order_line(std::size_t problem, double dt1, double e1, double dt2, double e2,
                                double finest);
// Just the order, or why there is none.
std::string order_text(double dt1, double e1, double dt2, double e2);
std::string estimated_order_text(double dt1, double e1, double dt2, double e2, double finest);

// The step of a run: that of its first table with more than one row; 0
// when there is none.
double run_step(const Run& run);

}  // namespace plot
