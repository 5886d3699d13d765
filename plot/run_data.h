// What trajectory-plot knows of one run (one directory of tables): each
// problem's thinned curve with its summary, and the deviation of the Verlet
// table from the exact one of the same drag law.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "curve_thinning.h"
#include "flight_analysis.h"
#include "throw_recovery.h"
#include "trajectory_problems.h"

namespace plot {

struct Curve {
  std::vector<Point> points;  // thinned, in table order
  FlightSummary summary;
  // The time at rows 1, 2, 4, 8, ... of the table, up to the first time that
  // is not finite: tables of one run share their times row by row, so these
  // tell a table of another step.
  std::vector<double> grid;
  // The rows the throw is recovered from.
  TableSample sample;
};

// The Verlet table against the exact one, point by point on their shared
// time grid.
struct Deviation {
  std::vector<Point> points;  // thinned; x is t, y the distance between the two points
  double largest = 0;         // the largest distance, m
  double largest_t = 0;       // its time, s
};

struct Run {
  std::string label;  // the directory as given, UTF-8
  // In the order of the problems; none where a table could not be read.
  std::array<std::optional<Curve>, trajectory::kProblemCount> curves;
  std::optional<Deviation> deviation;
  // No deviation, because the Verlet and the exact table are on different
  // time grids: the picture and the summary say so.
  bool grids_differ = false;
  // With runs of several steps, each Verlet table that has no exact table
  // of its drag against the same table of the run of the finest step: an
  // estimate of its error.  Indexed as the curves; none for the finest run.
  std::array<std::optional<Deviation>, trajectory::kProblemCount> estimates;
  // The finest step among the runs, and whether this run is of it.
  double finest_dt = 0;
  bool finest = false;
  // The throw its tables were made of, and the first run of that throw
  // (group_by_throw): runs are compared only within a group.
  Throw recovered;
  std::size_t group = 0;
};

// The samples of a run's tables, for recover_throw.
inline RunSamples samples_of(const Run& run) {
  RunSamples samples;
  for (std::size_t i = 0; i < run.curves.size(); ++i) {
    if (run.curves[i]) samples[i] = run.curves[i]->sample;
  }
  return samples;
}

}  // namespace plot
