// The pieces of SVG text the pictures are written with: coordinates and
// labels without the locale, ticks, escaped elements, the shapes that mark
// a model's point.  Every number in them is written without the locale.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model_style.h"

namespace plot::svg {

// A coordinate of the picture: two decimals and a point, whatever the
// locale (an SVG reader knows no other).  Far outside the picture a
// coordinate only has to stay outside it, so none is written longer than a
// few digits; one that is not a number at all (which no data make) is 0.
std::string number(double value);

// A tick's label: at most `decimals` decimals, trailing zeros dropped.
std::string label_number(double value, int decimals);

// 1, 2 or 5 times a power of ten, near span / target.
double nice_step(double span, double target);

// The decimals a tick label of that step needs.
int decimals_for(double step);

// Ticks at multiples of step within [from, to].
std::vector<double> ticks(double step, double from, double to);

struct Attribute {
  std::string_view name;
  std::string value;
};

std::string escaped(std::string_view text);

// <tag name="value" ...>, closed at once when there is no content; an
// attribute with an empty value is left out.
std::string element(std::string_view tag, std::initializer_list<Attribute> attributes,
                    std::optional<std::string_view> content = std::nullopt);

// <tag name="value" ...>, to be closed by the caller.
std::string open_tag(std::string_view tag, std::initializer_list<Attribute> attributes);

// The marker of a model's point: a shape of its own, so that markers that
// fall on the same point all stay visible.
std::string marker(Marker marker, double cx, double cy, std::string_view colour,
                   std::string_view css_class);

}  // namespace plot::svg
