#include "svg_chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <string_view>

#include "cp1251.h"
#include "flight_text.h"

namespace plot {
namespace {

constexpr std::array<const char*, 4> kColours = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};
// One run: a dash per model, so that the curves part also in grey.  Several
// runs: a dash per run, the colour still the model's.
constexpr std::array<const char*, 4> kModelDash = {"", "10 5", "2 4", "12 4 2 4"};
constexpr std::array<const char*, 4> kRunDash = {"", "10 5", "2 4", "12 4 2 4"};

constexpr double kWidth = 1100;
constexpr double kLeft = 90;
constexpr double kRight = 40;
constexpr double kTop = 70;
constexpr double kAxisSpace = 60;  // below a panel: tick labels and the axis name
constexpr double kMaxPlotHeight = 620;
constexpr double kMinPlotWidth = 320;  // a near-vertical flight stays readable
constexpr double kDeviationHeight = 200;
constexpr double kLegendLine = 24;

// A coordinate of the picture: two decimals and a point, whatever the
// locale (an SVG reader knows no other).
std::string number(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return {text, result.ptr};
}

// 1, 2 or 5 times a power of ten, near span / target.
double nice_step(double span, double target) {
  const double raw = span / target;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double mantissa = raw / power;  // in [1, 10)
  if (mantissa <= 1) return power;
  if (mantissa <= 2) return 2 * power;
  if (mantissa <= 5) return 5 * power;
  return 10 * power;
}

int decimals_for(double step) {
  return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

struct Bounds {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct Attribute {
  std::string_view name;
  std::string value;
};

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// <tag name="value" ...>, closed at once when there is no content.
std::string element(std::string_view tag, std::initializer_list<Attribute> attributes,
                    std::optional<std::string_view> content = std::nullopt) {
  std::string out = "<";
  out += tag;
  for (const Attribute& a : attributes) {
    if (a.value.empty()) continue;
    out += ' ';
    out += a.name;
    out += "=\"";
    out += escaped(a.value);
    out += '"';
  }
  if (!content) return out + "/>\n";
  out += '>';
  out += escaped(*content);
  out += "</";
  out += tag;
  out += ">\n";
  return out;
}

std::string open_tag(std::string_view tag, std::initializer_list<Attribute> attributes) {
  std::string out = element(tag, attributes);
  out.erase(out.size() - 3);  // "/>\n"
  return out + ">\n";
}

// |value| in fixed or general notation of one precision, with a comma for
// the point and "−" (the minus sign) before a negative that does not print
// as zero; trailing decimal zeros dropped when asked.
std::string comma_number(double value, std::chars_format format, int precision, bool trim_zeros) {
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, std::fabs(value), format, precision);
  std::string s(text, result.ptr);
  if (const auto point = s.find('.'); point != std::string::npos) {
    if (trim_zeros && s.find('e') == std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    if (point < s.size()) s[point] = ',';
  }
  const bool zero = s.find_first_not_of("0,") == std::string::npos;
  std::string signed_text = value < 0 && !zero ? "\u2212" : "";
  signed_text += s;
  return signed_text;
}

// Very large values in the "1,63e+148" form: written out, they fill a page.
constexpr double kCompactFrom = 1e6;

std::string compact_number(double value) {
  return comma_number(value, std::chars_format::general, 3, false);
}

// Valid UTF-8 with no control characters: what a directory name becomes in
// the picture.
std::string printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const cp1251::Utf8Character c = cp1251::next_utf8(text, i);
    const bool control = c.code_point < 0x20 || c.code_point == 0x7F;
    if (c.length == 0 || control) {
      out.push_back('?');
      ++i;
    } else {
      out.append(text.substr(i, c.length));
      i += c.length;
    }
  }
  return out;
}

// The marker of a model's apex: a shape of its own, so that markers that
// fall on the same point all stay visible.
std::string apex_marker(int model, double cx, double cy, const char* colour) {
  const std::string fill = colour;
  switch (model) {
    case 0:
      return element("circle", {{"class", "apex"},
                                {"cx", number(cx)},
                                {"cy", number(cy)},
                                {"r", "6"},
                                {"fill", "none"},
                                {"stroke", fill},
                                {"stroke-width", "2"}});
    case 1:
      return element("rect", {{"class", "apex"},
                              {"x", number(cx - 4)},
                              {"y", number(cy - 4)},
                              {"width", "8"},
                              {"height", "8"},
                              {"fill", fill}});
    case 2:
      return element("polygon", {{"class", "apex"},
                                 {"points", number(cx) + "," + number(cy - 6) + " " +
                                                number(cx - 5.5) + "," + number(cy + 4) + " " +
                                                number(cx + 5.5) + "," + number(cy + 4)},
                                 {"fill", "none"},
                                 {"stroke", fill},
                                 {"stroke-width", "1.5"}});
    default:
      return element("polygon",
                     {{"class", "apex"},
                      {"points", number(cx) + "," + number(cy - 5) + " " + number(cx + 5) + "," +
                                     number(cy) + " " + number(cx) + "," + number(cy + 5) + " " +
                                     number(cx - 5) + "," + number(cy)},
                      {"fill", fill}});
  }
}

// Ticks at multiples of step within [from, to].
std::vector<double> ticks(double step, double from, double to) {
  std::vector<double> values;
  const double first = std::ceil(from / step);
  for (int k = 0; k < 100 && (first + k) * step <= to; ++k) values.push_back((first + k) * step);
  return values;
}

// The region to show: every point and the origin, with a margin.
Bounds padded(Bounds b, double below, double above) {
  double dx = b.x1 - b.x0;
  double dy = b.y1 - b.y0;
  // A table of the launch row only has nothing to span; a blown-up one may
  // span more than a double holds.
  if (!(dx > 0) || !std::isfinite(dx)) dx = 1;
  if (!(dy > 0) || !std::isfinite(dy)) dy = std::max(dx * 0.25, 1e-9);
  b.x0 -= dx * 0.03;
  b.x1 = b.x0 + dx * 1.06;
  b.y0 -= dy * below;
  b.y1 = b.y0 + dy * (1 + below + above);
  return b;
}

}  // namespace

std::string label_number(double value, int decimals) {
  if (std::fabs(value) >= kCompactFrom) return compact_number(value);
  return comma_number(value, std::chars_format::fixed, decimals, true);
}

std::string fixed_number(double value) {
  if (std::fabs(value) >= kCompactFrom) return compact_number(value);
  return comma_number(value, std::chars_format::fixed, 2, false);
}

std::string render_svg(const std::vector<Run>& runs) {
  const bool several = runs.size() > 1;
  Bounds b;
  bool any_deviation = false;
  double t_end = 0, d_top = 0;
  for (const Run& run : runs) {
    for (const auto& curve : run.curves) {
      if (!curve) continue;
      for (const Point& p : curve->points) {
        b.x0 = std::min(b.x0, p.x);
        b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.y1 = std::max(b.y1, p.y);
      }
    }
    if (run.deviation) {
      any_deviation = true;
      for (const Point& p : run.deviation->points) {
        if (std::isfinite(p.t)) t_end = std::max(t_end, p.t);
        if (std::isfinite(p.y)) d_top = std::max(d_top, p.y);
      }
    }
  }
  b = padded(b, 0.05, 0.07);
  double dx = b.x1 - b.x0;
  const double dy = b.y1 - b.y0;

  // Equal scales: one metre is the same length along both axes; a
  // near-vertical flight gets the width it needs to be read.
  double plot_width = kWidth - kLeft - kRight;
  double scale = plot_width / dx;
  if (dy * scale > kMaxPlotHeight) {
    scale = kMaxPlotHeight / dy;
    plot_width = dx * scale;
    if (plot_width < kMinPlotWidth) {
      const double wider = kMinPlotWidth / scale;
      b.x0 -= (wider - dx) / 2;
      b.x1 = b.x0 + wider;
      dx = wider;
      plot_width = kMinPlotWidth;
    }
  }
  const double plot_height = dy * scale;
  const double deviation_top = kTop + plot_height + kAxisSpace + 40;
  const double legend_top = (any_deviation ? deviation_top + kDeviationHeight + kAxisSpace
                                           : kTop + plot_height + kAxisSpace) +
                            20;
  // A line per model, a heading per run when there are several, a line per
  // deviation, and the note at the end.
  const std::size_t legend_lines = std::accumulate(
      runs.begin(), runs.end(), std::size_t{1}, [several](std::size_t lines, const Run& run) {
        return lines + 4 + (several ? 1 : 0) + (run.deviation ? 1 : 0);
      });
  const double height = legend_top + kLegendLine * static_cast<double>(legend_lines) + 10;
  auto sx = [&](double x) { return kLeft + (x - b.x0) * scale; };
  auto sy = [&](double y) { return kTop + (b.y1 - y) * scale; };

  std::string svg;
  svg.reserve(std::size_t{1} << 18);
  auto add = [&svg](std::string_view s) { svg += s; };
  add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  add(open_tag("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                       {"width", number(kWidth)},
                       {"height", number(height)},
                       {"viewBox", "0 0 " + number(kWidth) + " " + number(height)},
                       {"font-family", "DejaVu Sans, Arial, sans-serif"},
                       {"font-size", "14"},
                       {"role", "img"}}));
  add(element("title", {}, "Полёт тела, брошенного под углом к горизонту: четыре модели"));
  std::string description =
      "Траектории y(x) четырёх моделей в одном масштабе по обеим осям: без сопротивления "
      "воздуха, линейное сопротивление (метод Верле и точное решение), квадратичное "
      "сопротивление (метод Верле).";
  auto sentence = [&description](std::string_view first, std::string_view second = {}) {
    description += ' ';
    description += first;
    description += second;
    description += '.';
  };
  for (const Run& run : runs) {
    if (several) sentence(printable(run_heading(run)));
    for (std::size_t i = 0; i < run.curves.size(); ++i) {
      if (run.curves[i]) {
        sentence(std::string(model_name(static_cast<int>(i) + 1)) + ": ",
                 summary_text(run.curves[i]->summary));
      }
    }
    if (run.deviation) sentence(deviation_text(*run.deviation));
  }
  add(element("desc", {}, description));
  add(element("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}}));
  add(element("text",
              {{"x", number(kWidth / 2)},
               {"y", "34"},
               {"text-anchor", "middle"},
               {"font-size", "20"},
               {"font-weight", "bold"}},
              "Полёт тела, брошенного под углом к горизонту: четыре модели"));

  // Grid, ticks and their labels; the same step on both axes.
  const double step = nice_step(std::max(dx, dy), 10);
  const int decimals = decimals_for(step);
  add(open_tag("g", {{"stroke", "#e4e4e4"}, {"stroke-width", "1"}}));
  std::string labels;
  for (const double v : ticks(step, b.x0, b.x1)) {
    add(element("line", {{"x1", number(sx(v))},
                         {"y1", number(kTop)},
                         {"x2", number(sx(v))},
                         {"y2", number(kTop + plot_height)}}));
    labels += element(
        "text",
        {{"x", number(sx(v))}, {"y", number(kTop + plot_height + 20)}, {"text-anchor", "middle"}},
        label_number(v, decimals));
  }
  for (const double v : ticks(step, b.y0, b.y1)) {
    add(element("line", {{"x1", number(kLeft)},
                         {"y1", number(sy(v))},
                         {"x2", number(kLeft + plot_width)},
                         {"y2", number(sy(v))}}));
    labels += element("text",
                      {{"x", number(kLeft - 8)}, {"y", number(sy(v) + 5)}, {"text-anchor", "end"}},
                      label_number(v, decimals));
  }
  add("</g>\n");
  add(labels);

  // The frame, the ground line y = 0 and the axis names.
  add(element("rect", {{"x", number(kLeft)},
                       {"y", number(kTop)},
                       {"width", number(plot_width)},
                       {"height", number(plot_height)},
                       {"fill", "none"},
                       {"stroke", "#444"}}));
  add(element("line", {{"x1", number(kLeft)},
                       {"y1", number(sy(0))},
                       {"x2", number(kLeft + plot_width)},
                       {"y2", number(sy(0))},
                       {"stroke", "#444"},
                       {"stroke-width", "1.5"}}));
  add(element("text",
              {{"x", number(kLeft + plot_width / 2)},
               {"y", number(kTop + plot_height + 48)},
               {"text-anchor", "middle"}},
              "x, м"));
  const std::string middle = number(kTop + plot_height / 2);
  add(element("text",
              {{"x", "24"},
               {"y", middle},
               {"text-anchor", "middle"},
               {"transform", "rotate(-90 24 " + middle + ")"}},
              "y, м"));

  // The curves, clipped to the plot, each with its apex marked.
  add(open_tag("clipPath", {{"id", "plot"}}));
  add(element("rect", {{"x", number(kLeft)},
                       {"y", number(kTop)},
                       {"width", number(plot_width)},
                       {"height", number(plot_height)}}));
  add("</clipPath>\n");
  auto dash = [several](std::size_t run, std::size_t model) {
    return several ? kRunDash[run % kRunDash.size()] : kModelDash[model];
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = 0; i < runs[r].curves.size(); ++i) {
      const auto& curve = runs[r].curves[i];
      if (!curve) continue;
      add(open_tag("g", {{"id", "curve" + std::to_string(r + 1) + "_" + std::to_string(i + 1)},
                         {"clip-path", "url(#plot)"}}));
      std::string points;
      for (const Point& p : curve->points) points += number(sx(p.x)) + "," + number(sy(p.y)) + " ";
      add(element("polyline", {{"fill", "none"},
                               {"stroke", kColours[i]},
                               {"stroke-width", "2"},
                               {"stroke-linejoin", "round"},
                               {"stroke-dasharray", dash(r, i)},
                               {"points", points}}));
      const FlightSummary& s = curve->summary;
      if (std::isfinite(s.apex_x) && std::isfinite(s.apex_y)) {
        add(apex_marker(static_cast<int>(i), sx(s.apex_x), sy(s.apex_y), kColours[i]));
      }
      add("</g>\n");
    }
  }

  // The deviation of problem 2 from problem 3 against time.
  if (any_deviation) {
    const double top = deviation_top;
    const double t_span = t_end > 0 ? t_end * 1.03 : 1;
    const double d_span = d_top > 0 ? d_top * 1.1 : 1;
    const double width = kWidth - kLeft - kRight;
    auto tx = [&](double t) { return kLeft + t / t_span * width; };
    auto dy_of = [&](double d) { return top + kDeviationHeight - d / d_span * kDeviationHeight; };
    add(element("text", {{"x", number(kLeft)}, {"y", number(top - 10)}, {"font-weight", "bold"}},
                "Метод Верле против точного решения: расстояние между точками задач 2 и 3"));
    const double t_step = nice_step(t_span, 10);
    const double d_step = nice_step(d_span, 5);
    add(open_tag("g", {{"stroke", "#e4e4e4"}, {"stroke-width", "1"}}));
    std::string deviation_labels;
    for (const double v : ticks(t_step, 0, t_span)) {
      add(element("line", {{"x1", number(tx(v))},
                           {"y1", number(top)},
                           {"x2", number(tx(v))},
                           {"y2", number(top + kDeviationHeight)}}));
      deviation_labels += element("text",
                                  {{"x", number(tx(v))},
                                   {"y", number(top + kDeviationHeight + 20)},
                                   {"text-anchor", "middle"}},
                                  label_number(v, decimals_for(t_step)));
    }
    for (const double v : ticks(d_step, 0, d_span)) {
      add(element("line", {{"x1", number(kLeft)},
                           {"y1", number(dy_of(v))},
                           {"x2", number(kLeft + width)},
                           {"y2", number(dy_of(v))}}));
      deviation_labels += element(
          "text", {{"x", number(kLeft - 8)}, {"y", number(dy_of(v) + 5)}, {"text-anchor", "end"}},
          label_number(v, decimals_for(d_step)));
    }
    add("</g>\n");
    add(deviation_labels);
    add(element("rect", {{"x", number(kLeft)},
                         {"y", number(top)},
                         {"width", number(width)},
                         {"height", number(kDeviationHeight)},
                         {"fill", "none"},
                         {"stroke", "#444"}}));
    add(element("text",
                {{"x", number(kLeft + width / 2)},
                 {"y", number(top + kDeviationHeight + 44)},
                 {"text-anchor", "middle"}},
                "t, с"));
    const std::string d_middle = number(top + kDeviationHeight / 2);
    add(element("text",
                {{"x", "24"},
                 {"y", d_middle},
                 {"text-anchor", "middle"},
                 {"transform", "rotate(-90 24 " + d_middle + ")"}},
                "расстояние, м"));
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (!runs[r].deviation) continue;
      std::string points;
      for (const Point& p : runs[r].deviation->points) {
        points += number(tx(p.t)) + "," + number(dy_of(p.y)) + " ";
      }
      add(element("polyline", {{"id", "deviation" + std::to_string(r + 1)},
                               {"fill", "none"},
                               {"stroke", kColours[1]},
                               {"stroke-width", "2"},
                               {"stroke-dasharray", several ? kRunDash[r % kRunDash.size()] : ""},
                               {"points", points}}));
    }
  }

  // The legend: what each curve is, and what students look for first.
  double y = legend_top;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    if (several) {
      add(element("text", {{"x", number(kLeft)}, {"y", number(y)}, {"font-weight", "bold"}},
                  printable(run_heading(run))));
      y += kLegendLine;
    }
    for (std::size_t i = 0; i < run.curves.size(); ++i) {
      add(element("line", {{"x1", number(kLeft)},
                           {"y1", number(y - 5)},
                           {"x2", number(kLeft + 46)},
                           {"y2", number(y - 5)},
                           {"stroke", kColours[i]},
                           {"stroke-width", "2.5"},
                           {"stroke-dasharray", dash(r, i)}}));
      add(apex_marker(static_cast<int>(i), kLeft + 23, y - 5, kColours[i]));
      std::string text = std::string(model_name(static_cast<int>(i) + 1)) + ": ";
      text += run.curves[i] ? summary_text(run.curves[i]->summary, true) : "нет таблицы";
      add(element("text", {{"x", number(kLeft + 58)}, {"y", number(y)}, {"font-size", "12"}},
                  text));
      y += kLegendLine;
    }
    if (run.deviation) {
      add(element("text", {{"x", number(kLeft + 58)}, {"y", number(y)}, {"font-size", "12"}},
                  deviation_text(*run.deviation)));
      y += kLegendLine;
    }
  }
  add(element("text",
              {{"x", number(kLeft)}, {"y", number(y)}, {"fill", "#555"}, {"font-size", "13"}},
              "Значки на кривых — наибольшая высота. Масштаб по осям x и y одинаков."));
  add("</svg>\n");
  return svg;
}

}  // namespace plot
