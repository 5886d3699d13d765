// A table's speed and mechanical energy per kilogram against time, from its
// rows: at each kept row but the first and the last, the velocity is the
// derivative of the parabola through it and two kept rows on either side,
// far enough apart that the rows' rounding to five decimals moves the
// speed by less than 0,05 % and the energy by less than 0,1 % (where no
// such rows lie within a tenth of the flight, that row gets no value).  It
// is exact for the drag-free parabola, and off by the square of the span
// otherwise.
#pragma once

#include <vector>

#include "run_data.h"

namespace plot {

struct MotionPoint {
  double t;       // s
  double speed;   // m/s
  double energy;  // v²/2 + g·y, J/kg
};

std::vector<MotionPoint> speed_and_energy(const Curve& curve);

// The largest moves the rounding of the rows may make, relatively.
inline constexpr double kSpeedRounding = 5e-4;
inline constexpr double kEnergyRounding = 1e-3;

}  // namespace plot
