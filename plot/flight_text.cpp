/*
 * Turns the results of the flight analysis and the comparisons between runs into sentences.
 * Numbers are made into strings first, then put by name into catalogue templates with fill; a case
 * that has nothing to report picks a fixed text or gives an empty string. The functions build on
 * one another: the apex phrase goes into a table's summary, the summary goes into the model's
 * line, and the order's text goes into the order lines. They keep no state between calls, so they
 * can be called in any order once the run's data is filled in.
 */
#include "flight_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "catalogue.h"
#include "convergence.h"
#include "number_text.h"
#include "table_curve.h"
#include "template_fill.h"
#include "utf8.h"

namespace plot {
namespace {

using template_fill::fill;

// The summary's numbers: three decimals.
std::string value(double v) { return number_text::fixed(v, 3); }

// A distance between tables: three decimals and a fourth as they always
// were; below a millimetre, three significant digits.
std::string distance_text(double d) {
  // Zero, negative values and NaN take the four-decimal form too, because log10 gives no usable
  // exponent for them.
  if (d >= 1e-3 || !(d > 0) || !std::isfinite(d)) return number_text::fixed(d, 4);
  // The decimals grow as the distance shrinks: for 0.000123 log10 is about -3.9, its floor -4, and
  // 2 + 4 = 6 decimals keep the digits 123.
  return number_text::fixed(d, 2 - static_cast<int>(std::floor(std::log10(d))));
}

std::string apex_text(const FlightSummary& s, bool brief) {
  // Before the landing the highest row may be the last one, the body
  // still rising: the highest row so far, not the flight's apex.
  const bool ended_early =
      s.end == TableEnd::kCut || s.end == TableEnd::kNonFinite || s.end == TableEnd::kInFlight;
  // An apex known only between two times keeps its own wording even in a table that ended early:
  // it has a lower row on each side of the highest one, so the body is already coming down and "so
  // far" would say too little.
  if (ended_early && !s.apex_between) {
    return fill(brief ? texts::kApexSoFarBrief : texts::kApexSoFar,
                {{"y", value(s.apex_y)}, {"t", value(s.apex_t)}});
  }
  if (s.apex_between) {
    return fill(brief ? texts::kApexBetweenBrief : texts::kApexBetween,
                {{"y", value(s.apex_y)}, {"from", value(s.apex_from)}, {"to", value(s.apex_to)}});
  }
  return fill(brief ? texts::kApexBrief : texts::kApex,
              {{"y", value(s.apex_y)}, {"t", value(s.apex_t)}});
}

}  // namespace

std::string summary_text(const FlightSummary& s, bool brief) {
  const std::string apex = apex_text(s, brief);
  const std::string rows = number_text::counted(s.rows, texts::kRows);
  const std::string last = value(s.last_t);
  // There is no default label, so a compiler that checks enum switches can point out a TableEnd
  // added without its text here.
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
      return std::string(brief ? texts::kTwoRowsBrief : texts::kTwoRows);
    case TableEnd::kInFlight:
      return fill(brief ? texts::kInFlightBrief : texts::kInFlight,
                  {{"last", last}, {"apex", apex}, {"rows", rows}});
    case TableEnd::kNoFinite:
      return std::string(brief ? texts::kNoFiniteBrief : texts::kNoFinite);
    case TableEnd::kTimeBack:
      return fill(brief ? texts::kTimeBackBrief : texts::kTimeBack,
                  {{"last", last}, {"back", value(s.back_t)}, {"apex", apex}, {"rows", rows}});
  }
  // Reached only if end holds a value that is none of the enumerators.
  return {};
}

std::string model_summary(const trajectory::Problem& problem, const FlightSummary& summary,
                          bool brief) {
  return fill(texts::kModelSummary, {{"model", texts::model_words(problem.number).name},
                                     {"summary", summary_text(summary, brief)}});
}

std::string deviation_text(const Deviation& d) {
  const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair();
  // Both wordings get the same fields, so a template can use any of them. Without a Verlet pair
  // the two numbers are left empty instead of dereferencing the missing pair.
  return fill(within_rounding(d.largest) ? texts::kDeviationRounding : texts::kDeviation,
              {{"verlet", pair ? std::to_string(pair->verlet->number) : ""},
               {"exact", pair ? std::to_string(pair->exact->number) : ""},
               {"distance", distance_text(d.largest)},
               {"t", value(d.largest_t)}});
}

// The index counts from 0 and is not checked, so it must be valid for both kProblems and the run's
// estimates; the text shows the problem's own number instead.
std::string estimate_text(const Run& run, std::size_t problem) {
  const std::string n = std::to_string(trajectory::kProblems[problem].number);
  // Tested before the estimates, as the finest run is the reference and is described as such
  // whatever they hold.
  if (run.finest) return fill(texts::kEstimateFinest, {{"n", n}});
  const std::optional<Deviation>& d = run.estimates[problem];
  if (!d) return {};
  return fill(texts::kEstimate, {{"n", n},
                                 {"finest", number_text::as_typed(run.finest_dt)},
                                 {"distance", distance_text(d->largest)},
                                 {"t", value(d->largest_t)}});
}

std::string no_deviation_text(const Run& run) {
  const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair();
  std::string steps;
  if (pair) {
    // Curves are placed by problem number less one, so problem 1 is at index 0.
    const auto& verlet = run.curves[static_cast<std::size_t>(pair->verlet->number - 1)];
    const auto& exact = run.curves[static_cast<std::size_t>(pair->exact->number - 1)];
    // Either curve may be absent or have an empty grid; the steps then stay an empty string and
    // the sentence is given without them.
    if (verlet && exact && !verlet->grid.empty() && !exact->grid.empty()) {
      steps =
          fill(texts::kNoDeviationSteps, {{"verlet_dt", number_text::as_typed(grid_step(*verlet))},
                                          {"exact_dt", number_text::as_typed(grid_step(*exact))}});
    }
  }
  return fill(texts::kNoDeviation, {{"verlet", pair ? std::to_string(pair->verlet->number) : ""},
                                    {"exact", pair ? std::to_string(pair->exact->number) : ""},
                                    {"steps", steps}});
}

std::string shown_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    // Unsigned, since a negative char would make the shift below index kHex out of range.
    const auto lead = static_cast<unsigned char>(name[i]);
    const utf8::Character c = utf8::next(name, i);
    // Only one byte is escaped before decoding is tried again at the next, so a broken sequence
    // loses none of the valid characters after it. A line feed, 0x0A, gives the digits 0 and A,
    // hence \x0A.
    if (c.length == 0 || lead < 0x20 || lead == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[lead >> 4];
      out += kHex[lead & 0xF];
      ++i;
      continue;
    }
    // C1 controls take two bytes in UTF-8, so the test of the lead byte above cannot see them; the
    // decoded code point does.
    const bool c1_control = c.code_point >= 0x80 && c.code_point < 0xA0;
    const bool non_character = c.code_point == 0xFFFE || c.code_point == 0xFFFF;
    if (c1_control || non_character) {
      out += '?';
    } else {
      out += name.substr(i, c.length);
    }
    i += c.length;
  }
  return out;
}

double run_step(const Run& run) {
  // Tables of one row are passed over because finish() leaves their dt at 0. The presence of the
  // curve is tested before its summary is read.
  const auto* const stepped = std::find_if(run.curves.begin(), run.curves.end(),
                                           [](const auto& c) { return c && c->summary.rows > 1; });
  return stepped != run.curves.end() ? (*stepped)->summary.dt : 0;
}

std::string run_heading(const Run& run) {
  const double dt = run_step(run);
  // A step of 0, or a negative one from a table whose time runs downwards, gives the heading
  // without a step.
  if (dt > 0)
    return fill(texts::kRunHeadingStep, {{"dir", run.label}, {"dt", number_text::as_typed(dt)}});
  return fill(texts::kRunHeading, {{"dir", run.label}});
}

std::string order_text(double dt1, double e1, double dt2, double e2) {
  // Rounding is ruled out first, so that no figure is printed that the tables' last decimals could
  // have produced.
  if (order_in_rounding(dt1, e1, dt2, e2)) return std::string(texts::kOrderRounding);
  // If halving the step from 0.02 to 0.01 cuts the error from 0.04 to 0.01, the order is log 4 /
  // log 2 = 2. A result that is not finite is put in words instead of being printed.
  const double order = observed_order(dt1, e1, dt2, e2);
  return std::isfinite(order) ? number_text::fixed(order, 2) : std::string(texts::kOrderUndefined);
}

std::string order_line(double dt1, double e1, double dt2, double e2) {
  return fill(texts::kOrder, {{"dt1", number_text::as_typed(dt1)},
                              {"dt2", number_text::as_typed(dt2)},
                              {"order", order_text(dt1, e1, dt2, e2)}});
}

std::string estimated_order_text(double dt1, double e1, double dt2, double e2, double finest) {
  // The rounding test looks only at the two runs compared; the finest step enters in the estimate
  // of the order alone.
  if (order_in_rounding(dt1, e1, dt2, e2)) return std::string(texts::kOrderRounding);
  const double order = estimated_order(dt1, e1, dt2, e2, finest);
  return std::isfinite(order) ? number_text::fixed(order, 2) : std::string(texts::kOrderUndefined);
}

std::string estimate_order_line(std::size_t problem, double dt1, double e1, double dt2, double e2,
                                double finest) {
  return fill(texts::kOrderOf, {{"n", std::to_string(trajectory::kProblems[problem].number)},
                                {"dt1", number_text::as_typed(dt1)},
                                {"dt2", number_text::as_typed(dt2)},
                                {"order", estimated_order_text(dt1, e1, dt2, e2, finest)}});
}

}  // namespace plot
