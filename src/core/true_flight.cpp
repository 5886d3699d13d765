#include "true_flight.h"

#include <array>
#include <boost/numeric/odeint.hpp>
#include <cmath>
#include <cstddef>
#include <limits>

#include "trajectory_models.h"

namespace trajectory {
namespace {

// Where `below` turns true between lo (false) and hi (true): bisection to
// the last bit of the doubles.
template <class Below>
double bisect(double lo, double hi, Below below) {
  for (;;) {
    const double mid = lo + (hi - lo) / 2;
    if (!(mid > lo && mid < hi)) return hi;
    (below(mid) ? hi : lo) = mid;
  }
}

bool launch_is_measurable(double k_per_mass, double speed, double angle) {
  const double vy0 = std::sin(angle) * speed;
  return std::isfinite(k_per_mass) && std::isfinite(speed) && std::isfinite(angle) && vy0 > 0 &&
         speed > 0;
}

}  // namespace

std::optional<FlightFigures> linear_drag_flight(double k_per_mass, double speed, double angle) {
  if (!launch_is_measurable(k_per_mass, speed, angle)) return std::nullopt;
  const double vx0 = std::cos(angle) * speed;
  const double vy0 = std::sin(angle) * speed;
  // With a = (k/m) t: x = vx0 t phi1(a), y = t (vy0 phi1(a) - g t phi2(a)),
  // free of cancellation for every drag; the landing is the root of the
  // bracket, which falls from vy0 at t = 0 to at most 0 at the drag-free
  // landing 2 vy0 / g.
  const auto phi1 = [&](double t) { return LinearDragExact::phi1(k_per_mass * t); };
  const auto phi2 = [&](double t) { return LinearDragExact::phi2(k_per_mass * t); };
  const auto height = [&](double t) { return t * (vy0 * phi1(t) - g * t * phi2(t)); };
  // The apex, where vy = (vy0 + g m/k) e^(-(k/m) t) - g m/k is 0:
  // t = (m/k) ln(1 + (k/m) vy0/g), written as (vy0/g) ln(1 + z)/z.  A
  // negative drag (the air pushing) with z <= -1 never lets vy fall to 0:
  // the body never comes down.
  const double z = k_per_mass * vy0 / g;
  if (!(z > -1)) return std::nullopt;
  const auto below = [&](double t) { return vy0 * phi1(t) - g * t * phi2(t) <= 0; };
  // A push makes the flight longer than the drag-free one: the bracket
  // doubles until the body is down.
  double bracket = 2 * vy0 / g;
  for (int doubling = 0; doubling < 64 && std::isfinite(bracket) && !below(bracket); ++doubling) {
    bracket *= 2;
  }
  if (!std::isfinite(bracket) || !(bracket > 0) || !below(bracket)) return std::nullopt;
  const double landing = bisect(0, bracket, below);
  const double apex_t = z == 0 ? vy0 / g : vy0 / g * (std::log1p(z) / z);
  return FlightFigures{
      .time = landing, .range = vx0 * landing * phi1(landing), .apex = height(apex_t)};
}

namespace {

// The flight under `force` from the origin with `speed` at `angle`,
// integrated by Dormand-Prince 5(4) with dense output.  The state is in
// units of the flight: lengths in `length`, velocities in `speed`, times in
// the time in which `speed` covers `length`; the force itself is asked in
// metres, metres per second and seconds, as the tables' models ask it.
// None where the integration goes to what is not a number or never lands.
template <Force F>
std::optional<FlightFigures> integrated_flight(const F& force, double speed, double angle,
                                               double length) {
  namespace odeint = boost::numeric::odeint;
  using State = std::array<double, 4>;  // x, y, vx, vy in units of the flight
  const double time = length / speed;
  if (!std::isfinite(length) || !(length > 0) || !std::isfinite(time) || !(time > 0)) {
    return std::nullopt;
  }
  const double per_acceleration = time / speed;  // an acceleration in units of the flight
  const auto system = [&force, speed, length, time, per_acceleration](const State& s, State& ds,
                                                                      double t) {
    const double vx = s[2] * speed;
    const double vy = s[3] * speed;
    const double v =
        F::kReadsSpeed ? std::sqrt(vx * vx + vy * vy) : std::numeric_limits<double>::quiet_NaN();
    const Acceleration a =
        force.acceleration({s[0] * length, s[1] * length}, {vx, vy, v}, t * time);
    ds[0] = s[2];
    ds[1] = s[3];
    ds[2] = a.x * per_acceleration;
    ds[3] = a.y * per_acceleration;
  };
  constexpr double kTolerance = 1e-13;
  auto stepper =
      odeint::make_dense_output(kTolerance, kTolerance, odeint::runge_kutta_dopri5<State>());
  stepper.initialize(State{0, 0, std::cos(angle), std::sin(angle)}, 0, 1e-3);
  // On the dense output between the last two steps: where component
  // `index` first comes down to 0.
  State at{};
  const auto component_at = [&](double t, std::size_t index) {
    stepper.calc_state(t, at);
    return at[index];
  };
  const auto crossing = [&](std::size_t index) {
    return bisect(stepper.previous_time(), stepper.current_time(),
                  [&](double t) { return component_at(t, index) <= 0; });
  };
  std::optional<double> apex;
  constexpr int kMostSteps = 1000000;
  for (int step = 0; step < kMostSteps; ++step) {
    stepper.do_step(system);
    const State& now = stepper.current_state();
    if (!std::isfinite(now[1]) || !std::isfinite(now[3])) return std::nullopt;
    if (!apex && now[3] <= 0) {
      const double t = crossing(3);
      apex = component_at(t, 1);
    }
    if (apex && now[1] <= 0) {
      const double landing = crossing(1);
      const double range = component_at(landing, 0);
      return FlightFigures{.time = landing * time, .range = range * length, .apex = *apex * length};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<FlightFigures> quadratic_drag_flight(double k_per_mass, double speed, double angle) {
  if (!launch_is_measurable(k_per_mass, speed, angle)) return std::nullopt;
  // The length: the smaller of the drag-free height scale v^2/g and the
  // drag's length m/k, over which the drag takes most of the speed.  In it
  // every flight has figures of order 1 or below, and one tolerance fits
  // all.
  const double length =
      k_per_mass > 0 ? std::fmin(speed * speed / g, 1 / k_per_mass) : speed * speed / g;
  return integrated_flight(QuadraticDrag{k_per_mass}, speed, angle, length);
}

}  // namespace trajectory
