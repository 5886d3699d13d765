// The tables of every run read for all that trajectory-plot shows of them:
// each table's rows going to its curve, those of a run's Verlet and exact
// tables also to its Verlet deviation side by side, and, for the CSV, the
// tables of all runs read once more side by side, line by line.
//
// Each table, or pair, is a job of the run's workers (workers.h), its
// chunks parsed by them too; the memory of the reading is one budget for
// all the tables read at once (table_stream.h), so neither the threads nor
// the memory grow with the number of runs.  What comes out is what reading
// each table by itself gives (read_curve, verlet_deviation, write_csv's
// lines), however the threads are timed: each result is made from one
// table's rows in their order.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "csv_export.h"
#include "run_data.h"
#include "table_curve.h"
#include "trajectory_problems.h"
#include "workers.h"

namespace plot {

struct RunReading {
  std::array<CurveReading, trajectory::kProblemCount> tables;  // in the order of the problems
  std::optional<Deviation> deviation;
  bool grids_differ = false;  // as verlet_deviation tells it
};

// Reads the tables of `runs` (a path beyond a run's tables: no table);
// `pair`, when there is one, gives each run's deviation; `csv`, when given,
// gets its lines.  What a job throws (std::bad_alloc) is thrown here, once
// every job has ended.
std::vector<RunReading> read_runs(const std::vector<CsvRun>& runs,
                                  const std::optional<trajectory::VerletPair>& pair, CsvDraft* csv,
                                  flow::Workers& workers);

}  // namespace plot
