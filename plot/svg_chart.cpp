#include "svg_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>

namespace plot {
namespace {

struct Style {
  const char* name;
  const char* colour;
  const char* dash;  // stroke-dasharray, empty for a solid line
};

constexpr std::array<Style, 4> kStyles = {{
    {"Без сопротивления воздуха", "#1f77b4", ""},
    {"Линейное сопротивление, метод Верле", "#d62728", "10 5"},
    {"Линейное сопротивление, точное решение", "#2ca02c", "2 4"},
    {"Квадратичное сопротивление, метод Верле", "#9467bd", "12 4 2 4"},
}};

constexpr double kWidth = 1100;
constexpr double kLeft = 90;
constexpr double kRight = 40;
constexpr double kTop = 70;
constexpr double kAxisSpace = 60;  // below the plot: tick labels and the axis name
constexpr double kMaxPlotHeight = 620;
constexpr double kLegendLine = 26;

std::string number(double value) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%.2f", value);
  return text;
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

// |value| in a printf format of one precision, with a comma for the point and
// "−" (the minus sign) before a negative that does not print as zero;
// trailing decimal zeros dropped when asked.
std::string comma_number(double value, const char* format, int precision, bool trim_zeros) {
  char text[64];
  (void)std::snprintf(text, sizeof text, format, precision, std::fabs(value));
  std::string s = text;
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

std::string compact_number(double value) { return comma_number(value, "%.*g", 3, false); }

}  // namespace

std::string label_number(double value, int decimals) {
  if (std::fabs(value) >= kCompactFrom) return compact_number(value);
  return comma_number(value, "%.*f", decimals, true);
}

std::string fixed_number(double value) {
  if (std::fabs(value) >= kCompactFrom) return compact_number(value);
  return comma_number(value, "%.*f", 2, false);
}

std::string render_svg(const std::vector<std::optional<Curve>>& curves) {
  // The region to show: every point, the origin, and a margin.
  Bounds b;
  for (const auto& curve : curves) {
    if (!curve) continue;
    for (const Point& p : curve->points) {
      b.x0 = std::min(b.x0, p.x);
      b.x1 = std::max(b.x1, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.y1 = std::max(b.y1, p.y);
    }
  }
  double dx = b.x1 - b.x0;
  double dy = b.y1 - b.y0;
  // A table of the launch row only has nothing to span; a blown-up one may
  // span more than a double holds.
  if (!(dx > 0) || !std::isfinite(dx)) dx = 1;
  if (!(dy > 0) || !std::isfinite(dy)) dy = std::max(dx * 0.25, 1e-9);
  b.x0 -= dx * 0.03;
  b.x1 = b.x0 + dx * 1.06;
  b.y0 -= dy * 0.05;
  b.y1 = b.y0 + dy * 1.12;
  dx = b.x1 - b.x0;
  dy = b.y1 - b.y0;

  // Equal scales: one metre is the same length along both axes.
  double plot_width = kWidth - kLeft - kRight;
  double scale = plot_width / dx;
  if (dy * scale > kMaxPlotHeight) {
    scale = kMaxPlotHeight / dy;
    plot_width = dx * scale;
  }
  const double plot_height = dy * scale;
  const double legend_top = kTop + plot_height + kAxisSpace + 20;
  const double height = legend_top + kLegendLine * 5 + 10;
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
                       {"font-size", "14"}}));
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
  auto ticks = [step](double from, double to) {
    std::vector<double> values;
    const double first = std::ceil(from / step);
    for (int k = 0; k < 100 && (first + k) * step <= to; ++k) values.push_back((first + k) * step);
    return values;
  };
  add(open_tag("g", {{"stroke", "#e4e4e4"}, {"stroke-width", "1"}}));
  std::string labels;
  for (const double v : ticks(b.x0, b.x1)) {
    add(element("line", {{"x1", number(sx(v))},
                         {"y1", number(kTop)},
                         {"x2", number(sx(v))},
                         {"y2", number(kTop + plot_height)}}));
    labels += element(
        "text",
        {{"x", number(sx(v))}, {"y", number(kTop + plot_height + 20)}, {"text-anchor", "middle"}},
        label_number(v, decimals));
  }
  for (const double v : ticks(b.y0, b.y1)) {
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

  // The curves, clipped to the plot, each with its highest point marked.
  add(open_tag("clipPath", {{"id", "plot"}}));
  add(element("rect", {{"x", number(kLeft)},
                       {"y", number(kTop)},
                       {"width", number(plot_width)},
                       {"height", number(plot_height)}}));
  add("</clipPath>\n");
  for (std::size_t i = 0; i < curves.size() && i < kStyles.size(); ++i) {
    if (!curves[i]) continue;
    const Style& style = kStyles[i];
    add(open_tag("g", {{"id", "curve" + std::to_string(i + 1)}, {"clip-path", "url(#plot)"}}));
    std::string points;
    for (const Point& p : curves[i]->points)
      points += number(sx(p.x)) + "," + number(sy(p.y)) + " ";
    add(element("polyline", {{"fill", "none"},
                             {"stroke", style.colour},
                             {"stroke-width", "2"},
                             {"stroke-linejoin", "round"},
                             {"stroke-dasharray", style.dash},
                             {"points", points}}));
    const Point& top = curves[i]->highest;
    add(element("circle", {{"class", "highest"},
                           {"cx", number(sx(top.x))},
                           {"cy", number(sy(top.y))},
                           {"r", "5"},
                           {"fill", style.colour},
                           {"stroke", "white"},
                           {"stroke-width", "1.5"}}));
    add("</g>\n");
  }

  // The legend: what each curve is, and what students look for first.
  for (std::size_t i = 0; i < kStyles.size(); ++i) {
    const Style& style = kStyles[i];
    const double y = legend_top + kLegendLine * static_cast<double>(i);
    add(element("line", {{"x1", number(kLeft)},
                         {"y1", number(y - 5)},
                         {"x2", number(kLeft + 46)},
                         {"y2", number(y - 5)},
                         {"stroke", style.colour},
                         {"stroke-width", "2.5"},
                         {"stroke-dasharray", style.dash}}));
    std::string text = std::string(style.name) + ": ";
    if (i < curves.size() && curves[i]) {
      const Curve& c = *curves[i];
      text += "дальность " + fixed_number(c.last.x) + " м, наибольшая высота " +
              fixed_number(c.highest.y) + " м, время полёта " + fixed_number(c.last.t) + " с";
    } else {
      text += "нет таблицы";
    }
    add(element("text", {{"x", number(kLeft + 58)}, {"y", number(y)}}, text));
  }
  add(element("text",
              {{"x", number(kLeft)},
               {"y", number(legend_top + kLegendLine * 4)},
               {"fill", "#555"},
               {"font-size", "13"}},
              "Точка на кривой — наибольшая высота. Масштаб по осям x и y одинаков."));
  add("</svg>\n");
  return svg;
}

}  // namespace plot
