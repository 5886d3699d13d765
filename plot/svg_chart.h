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

namespace plot {

// The chart of the runs, as UTF-8 SVG text, with their summary (summarize)
// in its legend and its description.  A missing table is not drawn, and
// the legend says so.
std::string render_svg(const std::vector<Run>& runs, const std::vector<SummaryLine>& summary);

}  // namespace plot
