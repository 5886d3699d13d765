/*
 * Draws the whole picture as one SVG string, from the runs and their summary lines. render_svg
 * first settles the layout from top to bottom, each panel placed under the last one present,
 * because the height goes into the opening tag; only then does it write the parts in the same
 * order. A Panel carries the mapping from data to pixels that the drawing functions share, and
 * DrawnTables decides which curves count for the bounds, the curves, the motion panels and the
 * legend alike. Text and elements are built by the svg helpers and appended in painting order,
 * later ones on top.
 */
#include "svg_chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "convergence.h"
#include "flight_analysis.h"
#include "flight_text.h"
#include "model_style.h"
#include "number_text.h"
#include "speed_energy.h"
#include "svg_text.h"
#include "template_fill.h"
#include "throw_groups.h"
#include "throw_text.h"
#include "trajectory_problems.h"
#include "utf8.h"

namespace plot {
namespace {

using svg::decimals_for;
using svg::element;
using svg::label_number;
using svg::nice_step;
using svg::number;
using svg::open_tag;
using svg::ticks;
using template_fill::fill;
using trajectory::kProblems;

// Several runs: a dash per run, the colour still the model's (one run: the
// model's own dash, so that the curves part also in grey).
constexpr std::array<std::string_view, 4> kRunDash = {"", "10 5", "2 4", "12 4 2 4"};

// Sizes are in the units of the viewBox. Of the width, 1100 - 90 - 40 = 970 is left for a panel
// that spans the picture.
constexpr double kWidth = 1100;
constexpr double kLeft = 90;
constexpr double kRight = 40;
constexpr double kTop = 70;
constexpr double kAxisSpace = 60;  // below a panel: tick labels and the axis name
// Trajectories share one scale on both axes, so a high flight is limited by this height and gets a
// narrower panel.
constexpr double kMaxPlotHeight = 620;
constexpr double kMinPlotWidth = 320;  // a near-vertical flight stays readable
constexpr double kDeviationHeight = 200;
constexpr double kLegendLine = 24;
constexpr std::string_view kGridColour = "#e4e4e4";
constexpr std::string_view kFrameColour = "#444";

// Data beyond this size are drawn as if they were of it: the span of a
// panel, and every distance within it, stays a finite double.
constexpr double kHugeValue = 1e305;

// Brings infinities and blown-up values into range. Two tamed values differ by at most 2e305,
// which a double still holds, so the spans taken from them stay finite.
double tamed(double value) { return std::clamp(value, -kHugeValue, kHugeValue); }

// Starting from zeros puts the origin into the region before any point is looked at.
struct Bounds {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The region to show: every point and the origin, with a margin.
Bounds padded(Bounds b, double below, double above) {
  // `below` and `above` are shares of the height, while the width gets 3 % on each side. With x
  // from 0 to 100, y from 0 to 20 and shares 0.05 and 0.07, the region becomes x from -3 to 103
  // and y from -1 to 21.4.
  double dx = b.x1 - b.x0;
  double dy = b.y1 - b.y0;
  // A table of the launch row only has nothing to span; a blown-up one may
  // span more than a double holds.
  if (!(dx > 0) || !std::isfinite(dx)) dx = 1;
  // A flat curve gets a quarter of its width as height, so that the scale has something to divide
  // by. The floor of 1e-9 keeps the height above zero when the width is tiny too.
  if (!(dy > 0) || !std::isfinite(dy)) dy = std::max(dx * 0.25, 1e-9);
  b.x0 -= dx * 0.03;
  b.x1 = b.x0 + dx * 1.06;
  b.y0 -= dy * below;
  b.y1 = b.y0 + dy * (1 + below + above);
  return b;
}

// ---- SVG text ---------------------------------------------------------------

// Valid UTF-8 with no control characters: what a directory name becomes in
// the picture.
std::string printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Character c = utf8::next(text, i);
    // XML has no place for the controls, nor for U+FFFE and U+FFFF.
    const bool control = c.code_point < 0x20 || c.code_point == 0x7F;
    const bool non_character = c.code_point == 0xFFFE || c.code_point == 0xFFFF;
    // A length of 0 marks bytes that are no character. Tabs and line breaks count as controls and
    // are replaced as well.
    if (c.length == 0 || control || non_character) {
      out.push_back('?');
      // Moves on by a single byte, so the loop gets past any bad input and a valid character right
      // after it is still found.
      ++i;
    } else {
      out.append(text.substr(i, c.length));
      i += c.length;
    }
  }
  return out;
}

// The marker of a model's apex.
std::string apex_marker(Marker shape, double cx, double cy, std::string_view colour) {
  return svg::marker(shape, cx, cy, colour, "apex");
}

// ---- Panels -----------------------------------------------------------------

// One panel of the picture: a frame at (left, top) of the given size that
// shows the data region from (x0, y0) to (x1, y1), `x_scale` and `y_scale`
// pixels to a unit.
struct Panel {
  // Panels are made by listing the values in this order, so a field moved or inserted here changes
  // what every such list means. The scales must agree with the size and the region, width / (x1 -
  // x0) and height / (y1 - y0), as nothing derives them later.
  double left, top, width, height;
  double x0, x1, y0, y1;
  double x_scale, y_scale;

  [[nodiscard]] double sx(double x) const { return left + (tamed(x) - x0) * x_scale; }
  // SVG counts y downwards, so the region's y1 falls on the top edge and y0 on the bottom one.
  // With top 70, y1 = 21.4 and 10 pixels to a unit, y = 0 lands at 70 + 214 = 284.
  [[nodiscard]] double sy(double y) const { return top + (y1 - tamed(y)) * y_scale; }
  [[nodiscard]] double bottom() const { return top + height; }

  // The grid at multiples of the steps with the ticks' labels, and the
  // frame.
  [[nodiscard]] std::string axes(double x_step, double y_step) const {
    // The grid lines take their stroke from this group. The labels are gathered apart and added
    // after it closes, or they would inherit the stroke and be outlined in the grid's colour.
    std::string svg = open_tag("g", {{"stroke", std::string(kGridColour)}, {"stroke-width", "1"}});
    std::string labels;
    for (const double v : ticks(x_step, x0, x1)) {
      svg += element("line", {{"x1", number(sx(v))},
                              {"y1", number(top)},
                              {"x2", number(sx(v))},
                              {"y2", number(bottom())}});
      labels += element(
          "text", {{"x", number(sx(v))}, {"y", number(bottom() + 20)}, {"text-anchor", "middle"}},
          label_number(v, decimals_for(x_step)));
    }
    for (const double v : ticks(y_step, y0, y1)) {
      svg += element("line", {{"x1", number(left)},
                              {"y1", number(sy(v))},
                              {"x2", number(left + width)},
                              {"y2", number(sy(v))}});
      // The text's y is its baseline, so 5 pixels down bring the digits level with their grid
      // line.
      labels += element("text",
                        {{"x", number(left - 8)}, {"y", number(sy(v) + 5)}, {"text-anchor", "end"}},
                        label_number(v, decimals_for(y_step)));
    }
    svg += "</g>\n";
    svg += labels;
    // Drawn after the grid, so that the frame covers the ends of its lines.
    svg += element("rect", {{"x", number(left)},
                            {"y", number(top)},
                            {"width", number(width)},
                            {"height", number(height)},
                            {"fill", "none"},
                            {"stroke", std::string(kFrameColour)}});
    return svg;
  }

  // The axes' names: under the panel, `below` from its bottom, and turned
  // along its left side.
  [[nodiscard]] std::string names(std::string_view x_name, std::string_view y_name,
                                  double below) const {
    // The name of the y axis stands at x = 24 whatever the panel's left edge is, which suits
    // panels that begin at kLeft. It is turned about its own anchor, so the rotation does not
    // shift it.
    std::string svg = element("text",
                              {{"x", number(left + width / 2)},
                               {"y", number(bottom() + below)},
                               {"text-anchor", "middle"}},
                              x_name);
    const std::string middle = number(top + height / 2);
    svg += element("text",
                   {{"x", "24"},
                    {"y", middle},
                    {"text-anchor", "middle"},
                    {"transform", "rotate(-90 24 " + middle + ")"}},
                   y_name);
    return svg;
  }

  // A polyline through the points, in picture coordinates.
  template <class Points, class Project>
  [[nodiscard]] std::string points(const Points& list, Project project) const {
    // `project` picks which two numbers of a Point to draw, so the same function serves x against
    // y and distance against time. Each pair ends in a space, which lets a caller append one more
    // point.
    std::string text;
    for (const Point& p : list) {
      const auto [x, y] = project(p);
      text += number(sx(x)) + "," + number(sy(y)) + " ";
    }
    return text;
  }
};

// Whether a curve has a landing point to end at.
bool landed(const Curve& curve) {
  // The landing point is joined to the curve's last row, so a finite range is not enough: there
  // must be a row to join it to.
  return curve.summary.end == TableEnd::kLanded && std::isfinite(curve.summary.range) &&
         !curve.points.empty();
}

// The trajectories' panel: every curve in view, equal scales; a near-
// vertical flight gets the width it needs to be read.
Panel trajectory_panel(const std::vector<Run>& runs, const DrawnTables& drawn) {
  Bounds b;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = 0; i < runs[r].curves.size(); ++i) {
      const auto& curve = runs[r].curves[i];
      // Tables that are not drawn do not stretch the region, so the choice of models changes the
      // scale of the picture.
      if (!curve || !drawn[r][i]) continue;
      for (const Point& p : curve->points) {
        b.x0 = std::min(b.x0, tamed(p.x));
        b.x1 = std::max(b.x1, tamed(p.x));
        b.y0 = std::min(b.y0, tamed(p.y));
        b.y1 = std::max(b.y1, tamed(p.y));
      }
      // The curve is drawn on to the range, which may lie beyond its last row. Its height there is
      // 0, which the bounds hold from the start, so only x needs widening.
      if (landed(*curve)) {
        b.x0 = std::min(b.x0, tamed(curve->summary.range));
        b.x1 = std::max(b.x1, tamed(curve->summary.range));
      }
    }
  }
  b = padded(b, 0.05, 0.07);
  const double dx = b.x1 - b.x0;
  const double dy = b.y1 - b.y0;
  double plot_width = kWidth - kLeft - kRight;
  // The width is filled first. A region of 106 by 22.4 gets 970 / 106 = 9.15 pixels to a unit and
  // a height of about 205, well under the limit.
  double scale = plot_width / dx;
  if (dy * scale > kMaxPlotHeight) {
    scale = kMaxPlotHeight / dy;
    plot_width = dx * scale;
    // A region of 10.6 by 112 is limited by height to 620 / 112 = 5.54 pixels to a unit, which
    // would leave it 59 pixels wide. The panel becomes 320 wide and the region 57.8, the extra
    // 47.2 split evenly to both sides, so the scales stay equal and the flight stays in the
    // middle.
    if (plot_width < kMinPlotWidth) {
      const double wider = kMinPlotWidth / scale;
      b.x0 -= (wider - dx) / 2;
      b.x1 = b.x0 + wider;
      plot_width = kMinPlotWidth;
    }
  }
  return {kLeft, kTop, plot_width, dy * scale, b.x0, b.x1, b.y0, b.y1, scale, scale};
}

// The deviations' panel under the trajectories: distance against time,
// from zero.  None when no run has a deviation.
std::optional<Panel> deviation_panel(const std::vector<Run>& runs, double top) {
  // In a deviation's points y holds the distance, not a height. A row that is not finite is passed
  // over, so one blown-up value does not spoil the scale for the rest.
  bool any = false;
  double t_end = 0, d_top = 0;
  for (const Run& run : runs) {
    if (!run.deviation) continue;
    any = true;
    for (const Point& p : run.deviation->points) {
      if (std::isfinite(p.t)) t_end = std::max(t_end, p.t);
      if (std::isfinite(p.y)) d_top = std::max(d_top, p.y);
    }
  }
  if (!any) return std::nullopt;
  // The margins are 3 % in time and 10 % in distance. Where everything is zero, as for two tables
  // that agree in every row, a span of 1 avoids a division by zero in the scales.
  const double t_span = t_end > 0 ? t_end * 1.03 : 1;
  const double d_span = d_top > 0 ? d_top * 1.1 : 1;
  const double width = kWidth - kLeft - kRight;
  return Panel{kLeft,  top, width,  kDeviationHeight, 0,
               t_span, 0,   d_span, width / t_span,   kDeviationHeight / d_span};
}

// ---- Convergence ------------------------------------------------------------

// One Verlet problem's error against dt over the runs, with its slope in
// words.
struct Series {
  // group_series leaves the dash empty, and convergence_series sets it once it knows which throws
  // are shown.
  std::string label;
  std::string colour;
  std::vector<std::pair<double, double>> points;  // (dt, error), both > 0
  std::string dash;                               // of its throw, where there are several
};

// Problem 2 against problem 3 of each run; each problem without an exact
// table against the run of the finest step.  None with a single run, or
// where no series has two points.
std::vector<Series> group_series(const std::vector<Run>& runs, std::size_t group) {
  std::vector<Series> all;
  if (const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair()) {
    Series a{{}, std::string(model_style(pair->verlet->number).colour), {}, {}};
    // All positive errors are drawn, but the slope is fitted only to those the rounding of the
    // tables could not have made, since these would flatten it.
    std::vector<std::pair<double, double>> measured;  // beyond the rounding
    for (const Run& run : runs) {
      if (run.group != group) continue;
      const double dt = run_step(run);
      // Both numbers go on logarithmic axes, so a zero error, as well as an unknown step, has no
      // place there.
      if (!run.deviation || !(dt > 0) || !(run.deviation->largest > 0)) continue;
      a.points.emplace_back(dt, run.deviation->largest);
      if (!within_rounding(run.deviation->largest))
        measured.emplace_back(dt, run.deviation->largest);
    }
    const double slope = loglog_slope(measured);
    // Without a finite slope the label tells why: if points were set aside above, the rounding is
    // the reason, otherwise the order is simply undefined.
    const std::string slope_text = std::isfinite(slope) ? number_text::fixed(slope, 2)
                                   : measured.size() < a.points.size()
                                       ? std::string(texts::kOrderRounding)
                                       : std::string(texts::kOrderUndefined);
    a.label =
        fill(texts::kConvergenceAgainstExact, {{"verlet", std::to_string(pair->verlet->number)},
                                               {"exact", std::to_string(pair->exact->number)},
                                               {"slope", slope_text}});
    all.push_back(std::move(a));
  }
  for (const std::size_t i : estimated_problems()) {
    Series b{{}, std::string(model_style(kProblems[i].number).colour), {}, {}};
    double finest = 0;
    for (const Run& run : runs) {
      if (run.group != group) continue;
      const double dt = run_step(run);
      // Read before the run can be skipped, so the finest step is known also from a run that has
      // no estimate itself, as the finest run is not compared with itself.
      finest = run.finest_dt;
      if (!run.estimates[i] || !(dt > 0) || !(run.estimates[i]->largest > 0)) continue;
      b.points.emplace_back(dt, run.estimates[i]->largest);
    }
    if (b.points.empty()) continue;
    // The order from the two finest steps of the estimated runs.
    std::vector<std::pair<double, double>> sorted = b.points;
    // Pairs sort by step and then by error. For steps 0.001, 0.001 and 0.01 the search below
    // passes over the second 0.001 and takes 0.01, because an order needs two different steps. If
    // all steps are equal it finds none and the order is told as undefined.
    std::sort(sorted.begin(), sorted.end());
    const auto coarser = std::find_if(sorted.begin(), sorted.end(), [&sorted](const auto& p) {
      return p.first > sorted.front().first;
    });
    const std::string order = coarser != sorted.end()
                                  ? estimated_order_text(coarser->first, coarser->second,
                                                         sorted[0].first, sorted[0].second, finest)
                                  : std::string(texts::kOrderUndefined);
    b.label = fill(texts::kConvergenceAgainstFinest, {{"n", std::to_string(kProblems[i].number)},
                                                      {"finest", number_text::as_typed(finest)},
                                                      {"order", order}});
    all.push_back(std::move(b));
  }
  const bool any = std::any_of(all.begin(), all.end(),
                               [](const Series& series) { return series.points.size() >= 2; });
  // One series of two points is enough to keep the throw's others, even those of a single point.
  // Without one there is no line to show and the throw gets no series at all.
  if (!any) all.clear();
  return all;
}

// The series of each throw that has runs of two steps or more, each
// throw's in a dash of its own; with several throws, each series names
// what its throw is.
std::vector<Series> convergence_series(const std::vector<Run>& runs) {
  std::vector<Series> all;
  if (runs.size() < 2) return all;
  const std::vector<ThrowQuantity> differing = differing_quantities(runs);
  std::size_t shown = 0;
  for (std::size_t group = 0; group < runs.size(); ++group) {
    // Takes a throw at the run whose index is the group's own number, so each group comes up once.
    // With groups 0, 1, 0, 3 the loop stops at runs 0, 1 and 3.
    if (runs[group].group != group) continue;
    std::vector<Series> of_throw = group_series(runs, group);
    if (of_throw.empty()) continue;
    std::string which;
    // Where no quantity differs between the runs, `which` stays empty and the labels keep their
    // short form.
    for (const ThrowQuantity q : differing) {
      if (!which.empty()) which += texts::kItemSeparator;
      which += differs_text(runs[group].recovered, q);
    }
    for (Series& one : of_throw) {
      if (!which.empty()) one.label += fill(texts::kConvergenceOfThrow, {{"throw", which}});
      // Counted by throws shown, not by group, so a throw without series uses up no dash. After
      // four throws the dashes begin again.
      one.dash = std::string(kRunDash[shown % kRunDash.size()]);
      all.push_back(std::move(one));
    }
    ++shown;
  }
  return all;
}

constexpr double kConvergenceHeight = 240;

// The log-log panel: log10 of dt across, log10 of the error up.
Panel convergence_panel(const std::vector<Series>& series, double top) {
  // Starting from the infinities lets the first point set all four bounds. There must be at least
  // one point, which convergence_series ensures by keeping only throws with a series of two.
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double x0 = kNone, x1 = -kNone, y0 = kNone, y1 = -kNone;
  for (const Series& one : series) {
    for (const auto& [dt, e] : one.points) {
      x0 = std::min(x0, std::log10(dt));
      x1 = std::max(x1, std::log10(dt));
      y0 = std::min(y0, std::log10(e));
      y1 = std::max(y1, std::log10(e));
    }
  }
  // The padding brings a short span up to a full decade: steps 0.3 of a decade apart get 0.35 on
  // each side. From 0.7 of a decade on, the fixed 0.15 takes over.
  const double x_pad = std::max(0.15, (1 - (x1 - x0)) / 2);
  const double y_pad = std::max(0.2, (1 - (y1 - y0)) / 2);
  x0 -= x_pad;
  x1 += x_pad;
  // y0 must be lowered first, as the room above is 35 % of the padded height. For errors from 1e-4
  // to 1e-2 the padding is 0.2, y0 becomes -4.2 and y1 becomes -2 + 0.2 + 2.4 * 0.35 = -0.96,
  // which leaves about 62 of the 240 pixels to the names.
  y0 -= y_pad;
  // Room above for the series' names.
  y1 += y_pad + (y1 - y0 + y_pad) * 0.35;
  const double width = kWidth - kLeft - kRight;
  return Panel{kLeft, top, width, kConvergenceHeight, x0,
               x1,    y0,  y1,    width / (x1 - x0),  kConvergenceHeight / (y1 - y0)};
}

// The powers of ten, and where the panel spans less than two decades their
// doubles and fives, within [from, to] (logarithms).
std::vector<double> log_ticks(double from, double to) {
  std::vector<double> values;
  const bool dense = to - from < 2;
  // Rounding outwards takes in the decades that are only partly in view, and the test below drops
  // what falls outside. From -3.35 to -2.35 the decades -4 to -2 are tried, and the ticks 0.0005,
  // 0.001 and 0.002 remain, in rising order.
  const auto first = static_cast<long long>(std::floor(from));
  const auto last = static_cast<long long>(std::ceil(to));
  for (long long k = first; k <= last; ++k) {
    for (const double m : {1.0, 2.0, 5.0}) {
      if (m != 1 && !dense) continue;
      const double v = static_cast<double>(k) + std::log10(m);
      if (v >= from && v <= to) values.push_back(v);
    }
  }
  return values;
}

// Draws its own grid because the ticks are not evenly spaced, as Panel::axes would have them. The
// panel's coordinates are logarithms already, so the ticks go straight to sx and sy, while the
// points, kept as plain numbers, need log10 first.
std::string convergence_svg(const std::vector<Series>& series, const Panel& panel) {
  std::string svg = element(
      "text", {{"x", number(panel.left)}, {"y", number(panel.top - 10)}, {"font-weight", "bold"}},
      texts::kConvergencePanel);
  svg += open_tag("g", {{"stroke", std::string(kGridColour)}, {"stroke-width", "1"}});
  std::string labels;
  // A tick's value as a step is typed: "0,001", "0,02", "10".
  auto tick_label = [](double logarithm) {
    // The power of a logarithm comes out only near the round value, as for 0.002. The second
    // argument, a billionth of the value, grows and shrinks with it, so it suits ticks of any
    // size.
    return number_text::as_typed(
        typed_step(std::pow(10.0, logarithm), std::pow(10.0, logarithm) * 1e-9));
  };
  for (const double v : log_ticks(panel.x0, panel.x1)) {
    svg += element("line", {{"x1", number(panel.sx(v))},
                            {"y1", number(panel.top)},
                            {"x2", number(panel.sx(v))},
                            {"y2", number(panel.bottom())}});
    labels += element(
        "text",
        {{"x", number(panel.sx(v))}, {"y", number(panel.bottom() + 20)}, {"text-anchor", "middle"}},
        tick_label(v));
  }
  for (const double v : log_ticks(panel.y0, panel.y1)) {
    svg += element("line", {{"x1", number(panel.left)},
                            {"y1", number(panel.sy(v))},
                            {"x2", number(panel.left + panel.width)},
                            {"y2", number(panel.sy(v))}});
    labels += element(
        "text",
        {{"x", number(panel.left - 8)}, {"y", number(panel.sy(v) + 5)}, {"text-anchor", "end"}},
        tick_label(v));
  }
  svg += "</g>\n";
  svg += labels;
  svg += element("rect", {{"x", number(panel.left)},
                          {"y", number(panel.top)},
                          {"width", number(panel.width)},
                          {"height", number(panel.height)},
                          {"fill", "none"},
                          {"stroke", std::string(kFrameColour)}});
  svg += panel.names(texts::kAxisDt, texts::kAxisError, 44);
  // The names go down from the top edge in steps of 18 pixels, into the room convergence_panel
  // left above the points.
  double label_y = panel.top + 20;
  for (std::size_t k = 0; k < series.size(); ++k) {
    const Series& one = series[k];
    // The runs may come in any order of their steps. Sorting makes the line go from left to right
    // instead of doubling back.
    std::vector<std::pair<double, double>> sorted = one.points;
    std::sort(sorted.begin(), sorted.end());
    std::string points;
    for (const auto& [dt, e] : sorted) {
      points += number(panel.sx(std::log10(dt))) + "," + number(panel.sy(std::log10(e))) + " ";
    }
    svg += open_tag("g", {{"id", "convergence" + std::to_string(k + 1)}});
    svg += element("polyline", {{"fill", "none"},
                                {"stroke", one.colour},
                                {"stroke-width", "2"},
                                {"stroke-dasharray", one.dash},
                                {"points", points}});
    for (const auto& [dt, e] : sorted) {
      svg += element("circle", {{"cx", number(panel.sx(std::log10(dt)))},
                                {"cy", number(panel.sy(std::log10(e)))},
                                {"r", "4"},
                                {"fill", one.colour}});
    }
    svg += element("line", {{"x1", number(panel.left + 12)},
                            {"y1", number(label_y - 5)},
                            {"x2", number(panel.left + 40)},
                            {"y2", number(label_y - 5)},
                            {"stroke", one.colour},
                            {"stroke-width", "2.5"}});
    svg += element("text",
                   {{"x", number(panel.left + 48)}, {"y", number(label_y)}, {"font-size", "12"}},
                   one.label);
    svg += "</g>\n";
    label_y += 18;
  }
  return svg;
}

// ---- Legend -----------------------------------------------------------------

// Whether the legend tells a line: a table's only where it is drawn (or,
// not there, where its model is chosen).
bool in_legend(const SummaryLine& line, const DrawnTables& drawn, const ModelChoice& models) {
  // render_svg counts the lines with this same test to find the picture's height, so the count and
  // what legend_svg writes cannot part. The run's index is checked against `drawn` before it is
  // used.
  switch (line.kind) {
    case SummaryLine::Kind::kFlight:
      return line.run < drawn.size() && drawn[line.run][line.problem];
    case SummaryLine::Kind::kNoTable:
      return models[line.problem];
    default:
      return true;
  }
}

// With several runs the dash tells the run and the colour the model. From the fifth run on the
// dashes repeat.
std::string_view dash_of(std::size_t run, const trajectory::Problem& problem, bool several) {
  return several ? kRunDash[run % kRunDash.size()] : model_style(problem.number).dash;
}

// The legend: the summary's lines in their brief words, each model's with
// a sample of its curve; then the closing note.
std::string legend_svg(const std::vector<SummaryLine>& summary, bool several, double top,
                       const DrawnTables& drawn, const ModelChoice& models) {
  using Kind = SummaryLine::Kind;
  std::string svg;
  double y = top;
  for (const SummaryLine& line : summary) {
    // Skipped before y moves on, so a line left out leaves no gap.
    if (!in_legend(line, drawn, models)) continue;
    switch (line.kind) {
      case Kind::kHeading:
        // A heading holds the run's folder name, which may contain any bytes, so it is cleaned of
        // what XML cannot carry.
        svg += element("text", {{"x", number(kLeft)}, {"y", number(y)}, {"font-weight", "bold"}},
                       printable(line.brief));
        break;
      case Kind::kFlight:
      case Kind::kNoTable: {
        const trajectory::Problem& p = kProblems[line.problem];
        const ModelStyle style = model_style(p.number);
        const std::string colour(style.colour);
        // The sample runs 5 pixels above the baseline, about the middle of the letters. It is 46
        // long, so the marker at 23 sits at its centre.
        svg += element("line", {{"x1", number(kLeft)},
                                {"y1", number(y - 5)},
                                {"x2", number(kLeft + 46)},
                                {"y2", number(y - 5)},
                                {"stroke", colour},
                                {"stroke-width", "2.5"},
                                {"stroke-dasharray", std::string(dash_of(line.run, p, several))}});
        svg += apex_marker(style.marker, kLeft + 23, y - 5, colour);
        svg += element("text", {{"x", number(kLeft + 58)}, {"y", number(y)}, {"font-size", "12"}},
                       line.brief);
        break;
      }
      // The kinds are listed without a default, which lets a compiler warn when a new kind is
      // added and not handled here.
      case Kind::kThrow:
      case Kind::kTerminal:
      case Kind::kDeviation:
      case Kind::kNoDeviation:
      case Kind::kEstimate:
      case Kind::kFinest:
      case Kind::kOrder:
      case Kind::kEstimatedOrder:
        svg += element("text", {{"x", number(kLeft + 58)}, {"y", number(y)}, {"font-size", "12"}},
                       line.brief);
        break;
    }
    y += kLegendLine;
  }
  svg += element("text",
                 {{"x", number(kLeft)}, {"y", number(y)}, {"fill", "#555"}, {"font-size", "13"}},
                 texts::kLegendNote);
  return svg;
}

// ---- The picture --------------------------------------------------------------

// What a screen reader says of the picture: the models, then the summary
// but for the tables that are not there.
std::string description(const std::vector<SummaryLine>& summary) {
  // Uses the full words, not the legend's brief ones, and does not ask what is drawn: a table left
  // out of the picture is still told here.
  std::string text(texts::kPictureDescription);
  for (const SummaryLine& line : summary) {
    if (line.kind == SummaryLine::Kind::kNoTable) continue;
    const std::string sentence =
        line.kind == SummaryLine::Kind::kHeading ? printable(line.text) : line.text;
    text += fill(texts::kDescriptionSentence, {{"sentence", sentence}});
  }
  return text;
}

// The curves, clipped to the panel, each with its apex marked.
std::string curves_svg(const std::vector<Run>& runs, const Panel& panel, const DrawnTables& drawn) {
  const bool several = runs.size() > 1;
  // The clipping region is the main panel's frame, and each curve's group refers to it by the id,
  // so the two names must stay the same. The landing tick and the apex marker are inside the group
  // and are clipped with the curve.
  std::string svg = open_tag("clipPath", {{"id", "plot"}});
  svg += element("rect", {{"x", number(panel.left)},
                          {"y", number(panel.top)},
                          {"width", number(panel.width)},
                          {"height", number(panel.height)}});
  svg += "</clipPath>\n";
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = 0; i < runs[r].curves.size(); ++i) {
      const auto& curve = runs[r].curves[i];
      if (!curve || curve->points.empty()) continue;  // none, or no finite row
      if (!drawn[r][i]) continue;                     // not chosen, or drawn for another run
      const trajectory::Problem& p = kProblems[i];
      const ModelStyle style = model_style(p.number);
      const std::string colour(style.colour);
      // The id is numbered from 1: the third model of the second run is curve2_3.
      svg += open_tag("g", {{"id", "curve" + std::to_string(r + 1) + "_" + std::to_string(i + 1)},
                            {"clip-path", "url(#plot)"}});
      const FlightSummary& s = curve->summary;
      // The rows end where the table ends, so the landing point at height 0 is added after them,
      // before the polyline is written.
      std::string points = panel.points(curve->points, [](const Point& q) {
        return std::pair{q.x, q.y};
      });
      // The curve goes on to where the body lands, and a tick marks it.
      if (landed(*curve)) points += number(panel.sx(s.range)) + "," + number(panel.sy(0)) + " ";
      svg += element("polyline", {{"fill", "none"},
                                  {"stroke", colour},
                                  {"stroke-width", "2"},
                                  {"stroke-linejoin", "round"},
                                  {"stroke-dasharray", std::string(dash_of(r, p, several))},
                                  {"points", points}});
      if (landed(*curve)) {
        svg += element("line", {{"class", "landing"},
                                {"x1", number(panel.sx(s.range))},
                                {"y1", number(panel.sy(0) - 7)},
                                {"x2", number(panel.sx(s.range))},
                                {"y2", number(panel.sy(0) + 7)},
                                {"stroke", colour},
                                {"stroke-width", "2.5"}});
      }
      // A flight may have no finite apex, and a marker without a position cannot be placed.
      if (std::isfinite(s.apex_x) && std::isfinite(s.apex_y)) {
        svg += apex_marker(style.marker, panel.sx(s.apex_x), panel.sy(s.apex_y), colour);
      }
      svg += "</g>\n";
    }
  }
  return svg;
}

// The deviations against time, in the colour of the Verlet model.
std::string deviations_svg(const std::vector<Run>& runs, const Panel& panel) {
  // The pair names the two tables in the title and gives the colour. Without one, the texts stay
  // empty and the pair is not dereferenced.
  const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair();
  const std::string verlet = pair ? std::to_string(pair->verlet->number) : "";
  const std::string exact = pair ? std::to_string(pair->exact->number) : "";
  std::string svg = element(
      "text", {{"x", number(panel.left)}, {"y", number(panel.top - 10)}, {"font-weight", "bold"}},
      fill(texts::kDeviationPanel, {{"verlet", verlet}, {"exact", exact}}));
  // deviation_panel starts both axes at zero, so x1 and y1 are also the spans the steps are chosen
  // from.
  svg += panel.axes(nice_step(panel.x1, 10), nice_step(panel.y1, 5));
  svg += panel.names(texts::kAxisT, texts::kAxisDistance, 44);
  const bool several = runs.size() > 1;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (!runs[r].deviation) continue;
    svg += element(
        "polyline",
        {{"id", "deviation" + std::to_string(r + 1)},
         {"fill", "none"},
         {"stroke", pair ? std::string(model_style(pair->verlet->number).colour) : std::string()},
         {"stroke-width", "2"},
         {"stroke-dasharray", several ? std::string(kRunDash[r % kRunDash.size()]) : ""},
         {"points", panel.points(runs[r].deviation->points, [](const Point& q) {
            return std::pair{q.t, q.y};
          })}});
  }
  return svg;
}

// ---- Speed and energy -----------------------------------------------------------

constexpr double kMotionHeight = 200;
constexpr double kMotionGap = 90;  // between the two panels: the right one's labels

// Each drawn table's speed and energy against time, by run and problem.
using Motions = std::vector<std::array<std::vector<MotionPoint>, trajectory::kProblemCount>>;

// The result keeps a place for each run and problem, empty where the table is not drawn or
// missing, so its indices still match the runs, the colours and the dashes. It is computed once
// and used for both the scale and the lines.
Motions motions_of(const std::vector<Run>& runs, const DrawnTables& drawn) {
  Motions all(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = 0; i < kProblems.size(); ++i) {
      if (drawn[r][i] && runs[r].curves[i]) all[r][i] = speed_and_energy(*runs[r].curves[i]);
    }
  }
  return all;
}

// The speed's panel and the energy's, side by side; none without a value.
struct MotionPanels {
  Panel speed, energy;
};

std::optional<MotionPanels> motion_panels(const Motions& motions, double top) {
  bool any = false;
  // Zero is in view on each axis, because all the extremes start there. The lower energy bound
  // moves only for negative energies, which a body below the launch level can have.
  double t_end = 0, v_top = 0, e_low = 0, e_top = 0;
  for (const auto& run : motions) {
    for (const auto& points : run) {
      for (const MotionPoint& m : points) {
        any = true;
        t_end = std::max(t_end, tamed(m.t));
        v_top = std::max(v_top, tamed(m.speed));
        e_low = std::min(e_low, tamed(m.energy));
        e_top = std::max(e_top, tamed(m.energy));
      }
    }
  }
  if (!any) return std::nullopt;
  // Each panel gets (970 - 90) / 2 = 440 pixels. The right one begins at 90 + 440 + 90 = 620 and
  // ends at 1060, where the full-width panels end too.
  const double width = (kWidth - kLeft - kRight - kMotionGap) / 2;
  const double t_span = t_end > 0 ? t_end * 1.03 : 1;
  const double v_span = v_top > 0 ? v_top * 1.1 : 1;
  // The 10 % margin goes on top only: energies from -50 to 150 give a span of 220 and an axis from
  // -50 to 170.
  const double e_span = e_top - e_low > 0 ? (e_top - e_low) * 1.1 : 1;
  const Panel speed{kLeft,  top, width,  kMotionHeight,  0,
                    t_span, 0,   v_span, width / t_span, kMotionHeight / v_span};
  const double right = kLeft + width + kMotionGap;
  const Panel energy{right,  top,   width,          kMotionHeight,  0,
                     t_span, e_low, e_low + e_span, width / t_span, kMotionHeight / e_span};
  return MotionPanels{speed, energy};
}

std::string motion_svg(const std::vector<Run>& runs, const Motions& motions,
                       const MotionPanels& panels) {
  const bool several = runs.size() > 1;
  std::string svg;
  for (const bool of_speed : {true, false}) {
    const Panel& panel = of_speed ? panels.speed : panels.energy;
    svg += element(
        "text", {{"x", number(panel.left)}, {"y", number(panel.top - 10)}, {"font-weight", "bold"}},
        of_speed ? texts::kSpeedPanel : texts::kEnergyPanel);
    // The energy axis may start below zero, so its step comes from the difference of the bounds
    // and not from y1 alone.
    svg += panel.axes(nice_step(panel.x1, 6), nice_step(panel.y1 - panel.y0, 5));
    // Writes the time axis name itself, since Panel::names would also put a y name at the
    // picture's left edge, away from the right panel. The quantity is told by the title instead.
    svg += element("text",
                   {{"x", number(panel.left + panel.width / 2)},
                    {"y", number(panel.bottom() + 44)},
                    {"text-anchor", "middle"}},
                   texts::kAxisT);
    for (std::size_t r = 0; r < motions.size(); ++r) {
      for (std::size_t i = 0; i < kProblems.size(); ++i) {
        const std::vector<MotionPoint>& points = motions[r][i];
        if (points.empty()) continue;
        std::string line;
        // No clipping is needed, as motion_panels took its bounds from these same points.
        for (const MotionPoint& m : points) {
          line +=
              number(panel.sx(m.t)) + "," + number(panel.sy(of_speed ? m.speed : m.energy)) + " ";
        }
        svg += element("polyline",
                       {{"id", std::string(of_speed ? "speed" : "energy") + std::to_string(r + 1) +
                                   "_" + std::to_string(i + 1)},
                        {"fill", "none"},
                        {"stroke", std::string(model_style(kProblems[i].number).colour)},
                        {"stroke-width", "2"},
                        {"stroke-dasharray", std::string(dash_of(r, kProblems[i], several))},
                        {"points", line}});
      }
    }
  }
  return svg;
}

}  // namespace

std::string render_svg(const std::vector<Run>& runs, const std::vector<SummaryLine>& summary,
                       const ModelChoice& models) {
  // Decided once and handed to the panels, the curves and the legend, so that they agree on which
  // tables are shown.
  const DrawnTables drawn = drawn_tables(runs, models);
  const Panel main = trajectory_panel(runs, drawn);
  // Below a panel come 60 pixels for its tick labels and axis name, then 40 for the next one's
  // title. With a main panel 205 high, its bottom is at 275, the deviations begin at 375 and end
  // at 575, and the motion panels begin at 675.
  const std::optional<Panel> deviation = deviation_panel(runs, main.bottom() + kAxisSpace + 40);
  const Motions motions = motions_of(runs, drawn);
  const std::optional<MotionPanels> motion =
      motion_panels(motions, (deviation ? deviation->bottom() : main.bottom()) + kAxisSpace + 40);
  const std::vector<Series> series = convergence_series(runs);
  // The lowest panel so far, whichever are present. The two motion panels have one top and one
  // height, so the speed's bottom stands for both.
  const double above_convergence = motion      ? motion->speed.bottom()
                                   : deviation ? deviation->bottom()
                                               : main.bottom();
  const std::optional<Panel> convergence =
      series.empty()
          ? std::nullopt
          : std::optional<Panel>(convergence_panel(series, above_convergence + kAxisSpace + 40));
  const double legend_top =
      (convergence ? convergence->bottom() : above_convergence) + kAxisSpace + 20;
  const auto told = static_cast<std::size_t>(
      std::count_if(summary.begin(), summary.end(),
                    [&](const SummaryLine& line) { return in_legend(line, drawn, models); }));
  const std::size_t legend_lines = told + 1;  // and the note
  // With eight lines told and the note, the legend takes 9 * 24 = 216 pixels, and 10 more keep the
  // last line off the edge.
  const double height = legend_top + kLegendLine * static_cast<double>(legend_lines) + 10;

  std::string svg;
  // Room for 256 KiB at once, which spares repeated copying while the points are appended.
  svg.reserve(std::size_t{1} << 18);
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += open_tag("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                          {"width", number(kWidth)},
                          {"height", number(height)},
                          {"viewBox", "0 0 " + number(kWidth) + " " + number(height)},
                          {"font-family", "DejaVu Sans, Arial, sans-serif"},
                          {"font-size", "14"},
                          {"role", "img"}});
  svg += element("title", {}, texts::kPictureTitle);
  svg += element("desc", {}, description(summary));
  // SVG has no background of its own, so without this the page behind would show through. It must
  // come before everything else that is drawn.
  svg += element("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  svg += element("text",
                 {{"x", number(kWidth / 2)},
                  {"y", "34"},
                  {"text-anchor", "middle"},
                  {"font-size", "20"},
                  {"font-weight", "bold"}},
                 texts::kPictureTitle);

  // The same step on both axes of the trajectories.
  const double step = nice_step(std::max(main.x1 - main.x0, main.y1 - main.y0), 10);
  // As both axes have the same scale, one step makes the grid square, and slopes can be read from
  // it by eye.
  svg += main.axes(step, step);
  // The ground line. Zero height is in view because the region includes the origin, and the line
  // goes in before the curves so that they pass over it.
  svg += element("line", {{"x1", number(main.left)},
                          {"y1", number(main.sy(0))},
                          {"x2", number(main.left + main.width)},
                          {"y2", number(main.sy(0))},
                          {"stroke", std::string(kFrameColour)},
                          {"stroke-width", "1.5"}});
  svg += main.names(texts::kAxisX, texts::kAxisY, 48);
  svg += curves_svg(runs, main, drawn);
  if (deviation) svg += deviations_svg(runs, *deviation);
  if (motion) svg += motion_svg(runs, motions, *motion);
  if (convergence) svg += convergence_svg(series, *convergence);
  // Gets the same tables and models as the count above, on which the height already written
  // depends.
  svg += legend_svg(summary, runs.size() > 1, legend_top, drawn, models);
  svg += "</svg>\n";
  return svg;
}

}  // namespace plot
