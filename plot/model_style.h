// How the picture draws each problem's model, by the problem's number
// (trajectory_problems.h): the colour of its curve, the shape that marks
// its apex, and the dash of its curve when a single run is drawn (several
// runs take a dash per run, and the model keeps its colour).
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

namespace plot {

// The shape that marks a model's apex: one of its own for each model, so
// that markers falling on the same point all stay visible.
enum class Marker { kCircle, kSquare, kTriangle, kDiamond };

struct ModelStyle {
  int problem;
  Marker marker;
  std::string_view colour;
  std::string_view dash;  // empty: a solid line
};

inline constexpr ModelStyle kModelStyles[] = {
    {.problem = 1, .marker = Marker::kCircle, .colour = "#1f77b4", .dash = ""},
    {.problem = 2, .marker = Marker::kSquare, .colour = "#d62728", .dash = "10 5"},
    {.problem = 3, .marker = Marker::kTriangle, .colour = "#2ca02c", .dash = "2 4"},
    {.problem = 4, .marker = Marker::kDiamond, .colour = "#9467bd", .dash = "12 4 2 4"},
};

// The style of problem `number`; a grey solid line with a circle for a
// number not listed.
constexpr ModelStyle model_style(int number) {
  const auto* const style =
      std::find_if(std::begin(kModelStyles), std::end(kModelStyles),
                   [number](const ModelStyle& s) { return s.problem == number; });
  return style != std::end(kModelStyles)
             ? *style
             : ModelStyle{
                   .problem = number, .marker = Marker::kCircle, .colour = "#7f7f7f", .dash = ""};
}

}  // namespace plot
