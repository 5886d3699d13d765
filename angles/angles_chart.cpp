/*
 * Draws two panels, range above apex, over the same angle scale, with a legend beneath.
 * render_svg() sizes both panels from the study first, since their scales and the picture's height
 * must be known before anything is drawn. It then appends background, axes, curves and legend in
 * that order, as later SVG elements cover earlier ones. A pointer to a FlightFigures member tells
 * the shared panel and curve code which figure to draw.
 */
#include "angles_chart.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "angles_report.h"
#include "catalogue.h"
#include "model_style.h"
#include "number_text.h"
#include "svg_text.h"
#include "template_fill.h"

namespace angles {
namespace {

using plot::svg::element;
using plot::svg::number;
using template_fill::fill;
using trajectory::FlightFigures;

// Lengths are in units of the viewBox. The margins leave 1000 - 90 - 40 = 870 units for the angle
// axis, the same in both panels.
constexpr double kWidth = 1000;
constexpr double kLeft = 90;
constexpr double kRight = 40;
constexpr double kTop = 80;
constexpr double kRangeHeight = 380;
constexpr double kApexHeight = 240;
constexpr double kAxisSpace = 60;
constexpr double kLegendLine = 24;
constexpr std::string_view kGridColour = "#e4e4e4";
constexpr std::string_view kFrameColour = "#444";
// The true flight beside a Verlet problem: the problem's colour, dotted.
constexpr std::string_view kTrueFlightDash = "1 3";

// The look a curve has in both panels and in the legend; all of them take it from style_of(), so
// that a legend entry matches its line.
struct Style {
  plot::Marker marker;
  std::string colour;
  std::string dash;
  double width;
};

Style style_of(const Curve& curve) {
  const plot::ModelStyle s = plot::model_style(curve.problem->number);
  // A true flight borrows the colour of its problem so that the two read as a pair; the dots, the
  // thicker line and the circle tell them apart.
  if (curve.true_flight) {
    return {.marker = plot::Marker::kCircle,
            .colour = std::string(s.colour),
            .dash = std::string(kTrueFlightDash),
            .width = 3.5};
  }
  return {
      .marker = s.marker, .colour = std::string(s.colour), .dash = std::string(s.dash), .width = 2};
}

// A panel: its place in the picture and the values it spans.
struct Panel {
  double top, height;
  double y_max;  // the values span [0, y_max]
  // The axis runs from 0° to 90°, wider than the grid, and does not depend on the panel, hence
  // static. 45° falls at 90 + 0.5 * 870 = 525.
  static double px(double degrees) { return kLeft + degrees / 90 * (kWidth - kLeft - kRight); }
  // SVG's y grows downward, so the value is taken off the bottom edge: 0 lies on the bottom and
  // y_max on the top. In a panel with top 80 and height 380, half of y_max falls at 270. y_max
  // must not be zero.
  [[nodiscard]] double py(double value) const { return top + height - value / y_max * height; }
};

Panel panel_of(const Study& study, double FlightFigures::*figure, double top, double height) {
  double most = 0;
  for (const auto& row : study.figures) {
    for (const std::optional<FlightFigures>& f : row) {
      // One infinite figure would flatten every curve of the panel, so only finite ones count
      // towards the scale.
      if (f && std::isfinite((*f).*figure)) most = std::max(most, (*f).*figure);
    }
  }
  // The 8% of headroom keeps the highest curve off the frame and leaves room for a refined best a
  // little above the grid's points: a greatest range of 100 gives a y_max of 108. With nothing
  // positive to show, 1 keeps py() from dividing by zero.
  return {.top = top, .height = height, .y_max = most > 0 ? most * 1.08 : 1};
}

std::string axes(const Panel& panel, std::string_view y_name) {
  std::string out;
  const double bottom = panel.top + panel.height;
  for (int tick = 0; tick <= 9; ++tick) {
    const double degrees = tick * 10.0;
    const double x = Panel::px(degrees);
    out += element("line", {{"x1", number(x)},
                            {"y1", number(panel.top)},
                            {"x2", number(x)},
                            {"y2", number(bottom)},
                            {"stroke", std::string(kGridColour)}});
    out += element("text",
                   {{"x", number(x)},
                    {"y", number(bottom + 18)},
                    {"text-anchor", "middle"},
                    {"font-size", "13"}},
                   plot::svg::label_number(degrees, 0));
  }
  // The labels take their decimals from the step, so all those on one axis have the same number of
  // them.
  const double step = plot::svg::nice_step(panel.y_max, 6);
  for (const double value : plot::svg::ticks(step, 0, panel.y_max)) {
    const double y = panel.py(value);
    out += element("line", {{"x1", number(kLeft)},
                            {"y1", number(y)},
                            {"x2", number(kWidth - kRight)},
                            {"y2", number(y)},
                            {"stroke", std::string(kGridColour)}});
    out += element("text",
                   {{"x", number(kLeft - 8)},
                    {"y", number(y + 4)},
                    {"text-anchor", "end"},
                    {"font-size", "13"}},
                   plot::svg::label_number(value, plot::svg::decimals_for(step)));
  }
  // The frame follows the grid lines so that it is drawn over their ends.
  out += element("rect", {{"x", number(kLeft)},
                          {"y", number(panel.top)},
                          {"width", number(kWidth - kLeft - kRight)},
                          {"height", number(panel.height)},
                          {"fill", "none"},
                          {"stroke", std::string(kFrameColour)}});
  out += element("text",
                 {{"x", number((kLeft + kWidth - kRight) / 2)},
                  {"y", number(bottom + 40)},
                  {"text-anchor", "middle"},
                  {"font-size", "14"}},
                 texts::kAxisAngle);
  // The rotation is about the text's own anchor point, so the name turns in place and reads
  // upward; the two points must be changed together.
  out += element("text",
                 {{"x", number(24)},
                  {"y", number(panel.top + panel.height / 2)},
                  {"text-anchor", "middle"},
                  {"font-size", "14"},
                  {"transform", "rotate(-90 24 " + number(panel.top + panel.height / 2) + ")"}},
                 y_name);
  return out;
}

std::string curve_svg(const Study& study, std::size_t c, const Panel& panel,
                      double FlightFigures::*figure) {
  const Style style = style_of(study.curves[c]);
  std::string out;
  std::string points;
  // Ends the current run of points as one polyline. It does nothing when the run is empty, so a
  // gap at the start or several missing angles in a row leave no empty elements.
  auto flush = [&] {
    if (points.empty()) return;
    out += element("polyline", {{"points", points},
                                {"fill", "none"},
                                {"stroke", style.colour},
                                {"stroke-width", number(style.width)},
                                {"stroke-dasharray", style.dash}});
    points.clear();
  };
  for (std::size_t i = 0; i < study.angles.size(); ++i) {
    const std::optional<FlightFigures>& f = study.figures[i][c];
    if (!f || !std::isfinite((*f).*figure)) {
      flush();  // a gap where the curve has no flight
      continue;
    }
    if (!points.empty()) points += ' ';
    points += number(Panel::px(study.angles[i])) + "," + number(panel.py((*f).*figure));
  }
  // The last run has no gap after it to end it.
  flush();
  if (const std::optional<Best>& best = study.best[c]) {
    const double x = Panel::px(best->degrees);
    // The best angle is the one of greatest range in both panels, so on the apex panel the marker
    // shows the apex reached at that angle, not the highest apex. It may lie between two grid
    // points and so slightly off the drawn line.
    const double y = panel.py(best->figures.*figure);
    out += element("line", {{"x1", number(x)},
                            {"y1", number(y)},
                            {"x2", number(x)},
                            {"y2", number(panel.top + panel.height)},
                            {"stroke", style.colour},
                            {"stroke-width", "1"},
                            {"stroke-dasharray", "3 3"}});
    out += plot::svg::marker(style.marker, x, y, style.colour, "best");
  }
  return out;
}

std::string legend(const Study& study, double top) {
  std::string out;
  for (std::size_t c = 0; c < study.curves.size(); ++c) {
    const Style style = style_of(study.curves[c]);
    // The entries follow the order of study.curves at a fixed spacing: entry 2 lies 48 units below
    // the first.
    const double y = top + static_cast<double>(c) * kLegendLine;
    out += element("line", {{"x1", number(kLeft)},
                            {"y1", number(y)},
                            {"x2", number(kLeft + 40)},
                            {"y2", number(y)},
                            {"stroke", style.colour},
                            {"stroke-width", number(style.width)},
                            {"stroke-dasharray", style.dash}});
    // The marker sits in the middle of the line sample, which is 40 units long.
    out += plot::svg::marker(style.marker, kLeft + 20, y, style.colour, "legend");
    const std::optional<Best>& best = study.best[c];
    const std::string name = curve_name(study.curves[c]);
    const std::string text =
        best ? fill(texts::kAnglesLegend, {{"name", name},
                                           {"range", number_text::fixed(best->figures.range, 3)},
                                           {"angle", number_text::fixed(best->degrees, 2)}})
             : fill(texts::kAnglesLegendNone, {{"name", name}});
    out += element("text", {{"x", number(kLeft + 52)}, {"y", number(y + 5)}, {"font-size", "14"}},
                   text);
  }
  return out;
}

}  // namespace

std::string render_svg(const Study& study, const Throw& thrown, double step) {
  const Panel range = panel_of(study, &FlightFigures::range, kTop, kRangeHeight);
  // The apex panel starts at 80 + 380 + 60 + 20 = 540, below the range panel's tick labels and
  // axis name, and ends at 780. The legend then starts at 850, and six curves would make the
  // picture 850 + 144 + 20 = 1014 high.
  const Panel apex =
      panel_of(study, &FlightFigures::apex, kTop + kRangeHeight + kAxisSpace + 20, kApexHeight);
  const double legend_top = apex.top + apex.height + kAxisSpace + 10;
  const double height = legend_top + static_cast<double>(study.curves.size()) * kLegendLine + 20;
  std::string caption = throw_line(thrown, step);
  // throw_line() also serves the console, where it may end its line; the caption must not carry
  // that line break.
  if (!caption.empty() && caption.back() == '\n') caption.pop_back();

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += plot::svg::open_tag("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                                     {"width", number(kWidth)},
                                     {"height", number(height)},
                                     {"viewBox", "0 0 " + number(kWidth) + " " + number(height)},
                                     {"font-family", "sans-serif"}});
  out += element("title", {}, texts::kAnglesTitle);
  // An SVG has no background of its own; without this rectangle the picture would be transparent.
  out += element("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  out += element("text", {{"x", number(kLeft)}, {"y", "30"}, {"font-size", "18"}},
                 texts::kAnglesTitle);
  out += element("text", {{"x", number(kLeft)}, {"y", "54"}, {"font-size", "14"}}, caption);
  out += axes(range, texts::kAxisRange);
  out += axes(apex, texts::kAxisApex);
  // Both sets of axes are already out, so the curves lie over the grid lines.
  for (std::size_t c = 0; c < study.curves.size(); ++c) {
    out += curve_svg(study, c, range, &FlightFigures::range);
    out += curve_svg(study, c, apex, &FlightFigures::apex);
  }
  out += legend(study, legend_top);
  out += "</svg>\n";
  return out;
}

}  // namespace angles
