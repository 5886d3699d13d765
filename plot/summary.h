// What trajectory-plot tells of the runs, made once from what was read of
// them: a list of lines, each of one kind, with the run and the problem it
// is of, its numbers and its words.  The console, the picture's legend and
// its description write these lines, each in its own way; the CSV's header
// names the columns of the same runs and problems.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "flight_analysis.h"
#include "run_data.h"

namespace plot {

struct SummaryLine {
  enum class Kind {
    kHeading,         // a run's folder and step: only where there are several runs
    kThrow,           // the throw its tables were made of
    kTerminal,        // the terminal speeds of its drag laws
    kFlight,          // a model's table: how it ended, its flight, range, apex, rows
    kNoTable,         // a model whose table could not be read
    kDeviation,       // the Verlet table against the exact one of its drag
    kNoDeviation,     // the two are on different time grids: not compared
    kEstimate,        // a Verlet table against the same of the run of the finest step
    kFinest,          // the run of the finest step, that the others are compared with
    kOrder,           // the observed order of the Verlet method between two runs
    kEstimatedOrder,  // the same from the estimated errors of one problem
  };
  Kind kind = Kind::kHeading;
  std::size_t run = 0;  // from 0; an order's: the later of its two runs
  // From 0: the model's, of kFlight, kNoTable, kEstimate, kFinest and
  // kEstimatedOrder.
  std::size_t problem = 0;
  double dt = 0;  // the run's step (run_step), 0 where none is known

  FlightSummary flight;  // kFlight
  // kDeviation, kEstimate: the largest distance, m, and its time, s.
  double distance = 0;
  double t = 0;
  double finest_dt = 0;  // kEstimate, kFinest, kEstimatedOrder: the finest run's step
  // Orders: the earlier of the two runs and its step; the order, not a
  // finite number where none fits.
  std::size_t from_run = 0;
  double from_dt = 0;
  double order = NAN;
  // kDeviation: a distance the rounding of the tables could make; orders:
  // the rounding could change the order, which is then not told.
  bool in_rounding = false;

  std::string text;   // the words, without a full stop
  std::string brief;  // for the legend: kFlight's in fewer words; the others as text
};

// The lines of the runs, in the order they are told: each run's heading,
// models, deviation and estimates, then the orders between the runs.  The
// runs' estimates are those estimate_errors filled.
std::vector<SummaryLine> summarize(const std::vector<Run>& runs);

// A column of the runs' tables side by side: each run's time, then the x
// and the y of each problem's table.  Named by the runs' labels alone: the
// CSV's header goes out before its tables are read.
struct TableColumn {
  enum class Quantity { kTime, kX, kY };
  Quantity quantity = Quantity::kTime;
  std::size_t run = 0;
  std::size_t problem = 0;  // from 0: kX, kY
  std::string name;         // "x1, м"; with several runs, "label: x1, м"
};

std::vector<TableColumn> table_columns(const std::vector<std::string>& labels);

}  // namespace plot
