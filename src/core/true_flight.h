// The true flight of a body thrown with drag: how long it flies, how far
// and how high, computed to nearly the doubles' precision, as the yardstick
// of the Verlet tables.
//
// - Drag -k*v: the exact solution; the landing is the root of y(t) = 0,
//   found by bisection to the last bit, the apex in closed form.
// - Drag -k*|v|*v: no closed form in time; the force of the Verlet table
//   (QuadraticDrag, trajectory_models.h) is integrated by an adaptive
//   high-order Runge-Kutta method (Dormand-Prince 5(4) with dense output,
//   Boost.Odeint) at a relative and absolute tolerance of 1e-13 in units of
//   the flight's own length and time, and the landing and the apex are
//   found on its dense output, again by bisection.
#pragma once

#include <optional>

namespace trajectory {

struct FlightFigures {
  double time = 0;   // s, from the launch to the landing
  double range = 0;  // m, the x of the landing
  double apex = 0;   // m, the greatest height
};

// The flight from the origin with speed `speed` at `angle` radians, for a
// drag per mass k/m (1/s for the linear law, 1/m for the quadratic one).
// A negative drag is the air pushing the body along: measured as any other,
// where the body still comes down.  None where there is no flight to
// measure: a launch that is not upwards, a push that never lets the body
// come down, a drag that is not a number, inputs that are not finite, a
// flight the integrator cannot follow.
std::optional<FlightFigures> linear_drag_flight(double k_per_mass, double speed, double angle);
std::optional<FlightFigures> quadratic_drag_flight(double k_per_mass, double speed, double angle);

}  // namespace trajectory
