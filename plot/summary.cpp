/*
 * Flattens the runs into a list of told lines, and names the CSV's columns. summarize first lets
 * tell_run append the lines of each run in turn, then walks the runs again for the orders, which
 * need two runs of one throw. The runs must come with their group, recovered throw, deviation,
 * estimates and finest step filled in, since these are only read here. table_columns stands apart
 * and works from the labels alone.
 */
#include "summary.h"

#include <optional>
#include <string_view>
#include <utility>

#include "catalogue.h"
#include "convergence.h"
#include "flight_text.h"
#include "template_fill.h"
#include "throw_groups.h"
#include "throw_text.h"
#include "trajectory_problems.h"

namespace plot {
namespace {

using template_fill::fill;
using trajectory::kProblems;
using Kind = SummaryLine::Kind;

// The lines of one run: its heading, its models, its deviation, its
// estimates.
void tell_run(const Run& run, std::size_t r, bool several,
              const std::vector<ThrowQuantity>& differing, std::vector<SummaryLine>& lines) {
  const double dt = run_step(run);
  // Appends a line with what all kinds share and returns it for the caller to fill in further. The
  // reference points into `lines`, so it holds only until the next add, which may move the
  // vector's elements.
  auto add = [&](Kind kind, std::size_t problem, std::string text) -> SummaryLine& {
    SummaryLine& line = lines.emplace_back();
    line.kind = kind;
    line.run = r;
    line.problem = problem;
    line.dt = dt;
    // The copy for the legend must be made before the text is moved from.
    line.brief = text;
    line.text = std::move(text);
    return line;
  };
  if (several) {
    std::string heading = run_heading(run);
    for (const ThrowQuantity q : differing) {
      heading += texts::kItemSeparator;
      heading += differs_text(run.recovered, q);
    }
    add(Kind::kHeading, 0, std::move(heading));
  }
  for (std::size_t i = 0; i < run.curves.size(); ++i) {
    const trajectory::Problem& p = kProblems[i];
    if (!run.curves[i]) {
      add(Kind::kNoTable, i,
          fill(texts::kModelSummary,
               {{"model", texts::model_words(p.number).name}, {"summary", texts::kNoTable}}));
      continue;
    }
    const FlightSummary& flight = run.curves[i]->summary;
    SummaryLine& line = add(Kind::kFlight, i, model_summary(p, flight));
    line.flight = flight;
    line.brief = model_summary(p, flight, true);
  }
  // What the tables tell of the throw.
  add(Kind::kThrow, 0, throw_text(run.recovered));
  if (std::string terminal = terminal_text(run.recovered); !terminal.empty()) {
    add(Kind::kTerminal, 0, std::move(terminal));
  }
  if (run.deviation) {
    SummaryLine& line = add(Kind::kDeviation, 0, deviation_text(*run.deviation));
    line.distance = run.deviation->largest;
    line.t = run.deviation->largest_t;
    line.in_rounding = within_rounding(run.deviation->largest);
  } else if (run.grids_differ) {
    add(Kind::kNoDeviation, 0, no_deviation_text(run));
  }
  // The run of the finest step has nothing finer to be measured against, so it tells that step
  // instead of a distance. A run that is not the finest and has no estimate for the problem gets
  // no line.
  for (const std::size_t i : estimated_problems()) {
    if (run.finest) {
      add(Kind::kFinest, i, estimate_text(run, i)).finest_dt = run.finest_dt;
    } else if (const std::optional<Deviation>& estimate = run.estimates[i]) {
      SummaryLine& line = add(Kind::kEstimate, i, estimate_text(run, i));
      line.distance = estimate->largest;
      line.t = estimate->largest_t;
      line.finest_dt = run.finest_dt;
    }
  }
}

// The run before `r` of the same throw, if any.
std::optional<std::size_t> previous_of_throw(const std::vector<Run>& runs, std::size_t r) {
  // Counts down from r - 1 to 0 without the unsigned index wrapping: for r = 3 it looks at 2, 1,
  // 0, and for r = 0 at nothing.
  for (std::size_t e = r; e-- > 0;) {
    if (runs[e].group == runs[r].group) return e;
  }
  return std::nullopt;
}

// An order between the runs `from` and `to`, of errors e1 and e2.
SummaryLine order_between(Kind kind, const std::vector<Run>& runs, std::size_t from, std::size_t to,
                          double e1, double e2) {
  // Leaves the order itself, the words and the problem to the caller, as these differ between the
  // two kinds of order.
  SummaryLine line;
  line.kind = kind;
  line.from_run = from;
  line.run = to;
  line.from_dt = run_step(runs[from]);
  line.dt = run_step(runs[to]);
  line.in_rounding = order_in_rounding(line.from_dt, e1, line.dt, e2);
  return line;
}

}  // namespace

std::vector<SummaryLine> summarize(const std::vector<Run>& runs) {
  std::vector<SummaryLine> lines;
  const std::vector<ThrowQuantity> differing = differing_quantities(runs);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    tell_run(runs[r], r, runs.size() > 1, differing, lines);
  }
  // The Verlet method against the exact tables, between consecutive runs
  // of one throw.
  for (std::size_t r = 1; r < runs.size(); ++r) {
    // With groups 0, 1, 0 the third run is paired with the first. If that nearest earlier run has
    // no deviation the pair is dropped, and no run further back is tried.
    const std::optional<std::size_t> before = previous_of_throw(runs, r);
    if (!before) continue;
    const std::optional<Deviation>& a = runs[*before].deviation;
    const std::optional<Deviation>& b = runs[r].deviation;
    const double dt_a = run_step(runs[*before]);
    const double dt_b = run_step(runs[r]);
    // Two equal steps say nothing of how the error falls with the step, and a step that is not
    // positive has no logarithm.
    if (!a || !b || !(dt_a > 0) || !(dt_b > 0) || dt_a == dt_b) continue;
    SummaryLine line = order_between(Kind::kOrder, runs, *before, r, a->largest, b->largest);
    line.order = observed_order(dt_a, a->largest, dt_b, b->largest);
    line.text = order_line(dt_a, a->largest, dt_b, b->largest);
    line.brief = line.text;
    lines.push_back(std::move(line));
  }
  // Each estimated problem, between the runs of one throw that have its
  // estimate in turn.
  for (const std::size_t i : estimated_problems()) {
    // By group: the last run that had the estimate.
    std::vector<std::optional<std::size_t>> last(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (!runs[r].estimates[i]) continue;
      // The group serves as an index, so it must be below the number of runs. Being a reference,
      // `previous` updates the table when it is assigned below.
      std::optional<std::size_t>& previous = last[runs[r].group];
      if (previous && run_step(runs[*previous]) != run_step(runs[r])) {
        const double e1 = runs[*previous].estimates[i]->largest;
        const double e2 = runs[r].estimates[i]->largest;
        const double finest = runs[r].finest_dt;
        SummaryLine line = order_between(Kind::kEstimatedOrder, runs, *previous, r, e1, e2);
        line.problem = i;
        line.finest_dt = finest;
        line.order = estimated_order(line.from_dt, e1, line.dt, e2, finest);
        line.text = estimate_order_line(i, line.from_dt, e1, line.dt, e2, finest);
        line.brief = line.text;
        lines.push_back(std::move(line));
      }
      // Runs without the estimate were skipped above, so the next pair reaches across them. A run
      // of an equal step gives no line but still becomes the earlier one of the next pair.
      previous = r;
    }
  }
  return lines;
}

std::vector<TableColumn> table_columns(const std::vector<std::string>& labels) {
  const bool several = labels.size() > 1;
  std::vector<TableColumn> columns;
  for (std::size_t r = 0; r < labels.size(); ++r) {
    const std::string label = shown_name(labels[r]);
    // The columns go run by run: time, then x and y of each problem, so one run takes 1 + 2 *
    // kProblems.size() of them.
    auto add = [&](TableColumn::Quantity quantity, std::size_t problem, std::string_view name) {
      columns.push_back(
          {quantity, r, problem,
           several ? fill(texts::kCsvRun, {{"run", label}, {"column", name}}) : std::string(name)});
    };
    add(TableColumn::Quantity::kTime, 0, texts::kCsvTime);
    for (std::size_t i = 0; i < kProblems.size(); ++i) {
      const std::string n = std::to_string(kProblems[i].number);
      add(TableColumn::Quantity::kX, i, fill(texts::kCsvX, {{"n", n}}));
      add(TableColumn::Quantity::kY, i, fill(texts::kCsvY, {{"n", n}}));
    }
  }
  return columns;
}

}  // namespace plot
