#include "svg_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "number_text.h"

namespace plot::svg {

// A coordinate of the picture: two decimals and a point, whatever the
// locale (an SVG reader knows no other).  Far outside the picture a
// coordinate only has to stay outside it, so none is written longer than a
// few digits; one that is not a number at all (which no data make) is 0.
std::string number(double value) {
  constexpr double kFar = 1e7;
  value = std::isnan(value) ? 0 : std::clamp(value, -kFar, kFar);
  char text[400];  // any double with two decimals fits
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return {text, result.ec == std::errc{} ? result.ptr : text};
}

// A tick's label: at most `decimals` decimals, trailing zeros dropped.
std::string label_number(double value, int decimals) {
  return number_text::fixed(value, decimals, true);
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

// Ticks at multiples of step within [from, to].
std::vector<double> ticks(double step, double from, double to) {
  std::vector<double> values;
  const double first = std::ceil(from / step);
  for (int k = 0; k < 100 && (first + k) * step <= to; ++k) values.push_back((first + k) * step);
  return values;
}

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
                    std::optional<std::string_view> content) {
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

std::string marker(Marker marker, double cx, double cy, std::string_view colour,
                   std::string_view css_class) {
  const std::string fill_colour(colour);
  switch (marker) {
    case Marker::kCircle:
      return element("circle", {{"class", std::string(css_class)},
                                {"cx", number(cx)},
                                {"cy", number(cy)},
                                {"r", "6"},
                                {"fill", "none"},
                                {"stroke", fill_colour},
                                {"stroke-width", "2"}});
    case Marker::kSquare:
      return element("rect", {{"class", std::string(css_class)},
                              {"x", number(cx - 4)},
                              {"y", number(cy - 4)},
                              {"width", "8"},
                              {"height", "8"},
                              {"fill", fill_colour}});
    case Marker::kTriangle:
      return element("polygon", {{"class", std::string(css_class)},
                                 {"points", number(cx) + "," + number(cy - 6) + " " +
                                                number(cx - 5.5) + "," + number(cy + 4) + " " +
                                                number(cx + 5.5) + "," + number(cy + 4)},
                                 {"fill", "none"},
                                 {"stroke", fill_colour},
                                 {"stroke-width", "1.5"}});
    case Marker::kDiamond:
      break;
  }
  return element("polygon",
                 {{"class", std::string(css_class)},
                  {"points", number(cx) + "," + number(cy - 5) + " " + number(cx + 5) + "," +
                                 number(cy) + " " + number(cx) + "," + number(cy + 5) + " " +
                                 number(cx - 5) + "," + number(cy)},
                  {"fill", fill_colour}});
}

}  // namespace plot::svg
