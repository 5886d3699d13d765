// The tables of every run read at once for all that trajectory-plot shows
// of them: each table once, by a thread of its own, its rows going to its
// curve, to its run's Verlet deviation and to the CSV side by side.
//
// What comes out is what reading each table by itself gives (read_curve,
// verlet_deviation, write_csv's lines), however the threads are timed:
// each result is made from one table's rows in their order.  Where the
// system gives no threads, the tables are read so, one after another.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "csv_export.h"
#include "run_data.h"
#include "table_curve.h"
#include "trajectory_problems.h"

namespace plot {

struct RunReading {
  std::array<CurveReading, trajectory::kProblemCount> tables;  // in the order of the problems
  std::optional<Deviation> deviation;
  bool grids_differ = false;  // as verlet_deviation tells it
};

// Starts a thread that runs `body`; throws std::system_error when the
// system has none to give, as std::jthread does.
using StartThread = std::function<std::jthread(std::function<void()> body)>;

// Reads the tables of `runs` (a path beyond a run's tables: no table);
// `pair`, when there is one, gives each run's deviation; `csv`, when given,
// gets its lines from the same rows.
std::vector<RunReading> read_runs(const std::vector<CsvRun>& runs,
                                  const std::optional<trajectory::VerletPair>& pair, CsvDraft* csv,
                                  const StartThread& start = {});

}  // namespace plot
