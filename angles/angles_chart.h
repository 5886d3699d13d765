// The picture of the study: the range of every curve against the launch
// angle, and under it the apex, each curve's best angle marked on both;
// a legend with the best angles and a caption with the throw.
#pragma once

#include <string>

#include "angle_study.h"

namespace angles {

// The picture as UTF-8 SVG text.
std::string render_svg(const Study& study, const Throw& thrown, double step);

}  // namespace angles
