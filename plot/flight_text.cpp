#include "flight_text.h"

#include <algorithm>
#include <cmath>

#include "catalogue.h"
#include "number_text.h"
#include "template_fill.h"

namespace plot {
namespace {

using template_fill::fill;

// The summary's numbers: three decimals.
std::string value(double v) { return number_text::fixed(v, 3); }

// A step: six significant digits.
std::string step_text(double dt) { return number_text::significant(dt, 6); }

}  // namespace

std::string summary_text(const FlightSummary& s, bool brief) {
  const std::string apex = fill(brief ? texts::kApexBrief : texts::kApex,
                                {{"y", value(s.apex_y)}, {"t", value(s.apex_t)}});
  const std::string rows = number_text::counted(s.rows, texts::kRows);
  const std::string last = value(s.last_t);
  switch (s.end) {
    case TableEnd::kLanded:
      return fill(brief ? texts::kLandedBrief : texts::kLanded, {{"flight", value(s.flight_time)},
                                                                 {"range", value(s.range)},
                                                                 {"apex", apex},
                                                                 {"rows", rows}});
    case TableEnd::kLaunchOnly:
      return std::string(brief ? texts::kLaunchOnlyBrief : texts::kLaunchOnly);
    case TableEnd::kNonFinite:
      return fill(brief ? texts::kNonFiniteBrief : texts::kNonFinite,
                  {{"last", last}, {"apex", apex}, {"rows", rows}});
    case TableEnd::kCut:
      return fill(brief ? texts::kCutTableBrief : texts::kCutTable,
                  {{"last", last}, {"apex", apex}, {"rows", rows}});
    case TableEnd::kTwoRows:
      return fill(brief ? texts::kTwoRowsBrief : texts::kTwoRows, {{"apex", apex}});
    case TableEnd::kInFlight:
      return fill(brief ? texts::kInFlightBrief : texts::kInFlight,
                  {{"last", last}, {"apex", apex}, {"rows", rows}});
  }
  return {};
}

std::string model_summary(const trajectory::Problem& problem, const FlightSummary& summary,
                          bool brief) {
  return fill(texts::kModelSummary,
              {{"model", problem.name}, {"summary", summary_text(summary, brief)}});
}

std::string deviation_text(const Deviation& d) {
  const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair();
  return fill(texts::kDeviation, {{"verlet", pair ? std::to_string(pair->verlet->number) : ""},
                                  {"exact", pair ? std::to_string(pair->exact->number) : ""},
                                  {"distance", number_text::fixed(d.largest, 4)},
                                  {"t", value(d.largest_t)}});
}

double run_step(const Run& run) {
  const auto* const stepped = std::find_if(run.curves.begin(), run.curves.end(),
                                           [](const auto& c) { return c && c->summary.rows > 1; });
  return stepped != run.curves.end() ? (*stepped)->summary.dt : 0;
}

std::string run_heading(const Run& run) {
  const double dt = run_step(run);
  if (dt > 0) return fill(texts::kRunHeadingStep, {{"dir", run.label}, {"dt", step_text(dt)}});
  return fill(texts::kRunHeading, {{"dir", run.label}});
}

std::string order_line(double dt1, double e1, double dt2, double e2) {
  const double order = std::log(e1 / e2) / std::log(dt1 / dt2);
  return fill(texts::kOrder,
              {{"dt1", step_text(dt1)},
               {"dt2", step_text(dt2)},
               {"order", std::isfinite(order) ? number_text::fixed(order, 2)
                                              : std::string(texts::kOrderUndefined)}});
}

}  // namespace plot
