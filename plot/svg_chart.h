// The picture: one SVG chart of the runs' trajectories, y against x with
// equal scales, each model's apex marked by a shape of its own; under it,
// where a run has one, the deviation of the Verlet table from the exact
// one against time; a legend with the summary of every table.  Every number
// in it is written without the locale.
#pragma once

#include <string>
#include <vector>

#include "run_data.h"
#include "summary.h"
#include "throw_groups.h"

namespace plot {

// The chart of the runs, as UTF-8 SVG text, with their summary (summarize)
// in its legend and its description.  A missing table is not drawn, and
// the legend says so.
// Only the tables of the models chosen are drawn, each once for the runs
// whose tables of it are one flight (drawn_tables); the legend names those
// drawn.
std::string render_svg(const std::vector<Run>& runs, const std::vector<SummaryLine>& summary,
                       const ModelChoice& models = all_models());

}  // namespace plot
