// Real bodies in the drag laws: the quadratic coefficient of a ball from
// its size and shape, k2 = 1/2 rho C_d A, Stokes' linear coefficient of a
// small slow sphere, k1 = 3 pi mu d, and the terminal speed of each law,
// where drag balances weight: m g / k1 and sqrt(m g / k2).  The balls of
// the helps and the readme are a table here, each by its number in the
// catalogue's list of names.
#pragma once

#include <array>
#include <cmath>
#include <optional>

#include "trajectory_models.h"

namespace trajectory {

inline constexpr double kAirDensity = 1.2;       // kg/m^3, at 20 °C and sea level
inline constexpr double kAirViscosity = 1.8e-5;  // Pa s, at 20 °C
inline constexpr double kPi = 3.141592653589793;

// k2 = 1/2 rho C_d A for a sphere of diameter d: kg/m.
inline double quadratic_coefficient(double diameter, double drag_coefficient,
                                    double air_density = kAirDensity) {
  const double area = kPi * diameter * diameter / 4;
  return 0.5 * air_density * drag_coefficient * area;
}

// Stokes' drag of a sphere, k1 = 3 pi mu d: kg/s.
inline double stokes_coefficient(double diameter, double viscosity = kAirViscosity) {
  return 3 * kPi * viscosity * diameter;
}

// The speed at which drag balances the weight, m/s: m g / k1 for the linear
// law, sqrt(m g / k2) for the quadratic one.  None without drag (or with a
// drag or a mass that is not positive): the body would fall ever faster.
inline std::optional<double> linear_terminal_speed(double mass, double k_linear) {
  if (!(k_linear > 0) || !(mass > 0)) return std::nullopt;
  return mass * g / k_linear;
}
inline std::optional<double> quadratic_terminal_speed(double mass, double k_quadratic) {
  if (!(k_quadratic > 0) || !(mass > 0)) return std::nullopt;
  return std::sqrt(mass * g / k_quadratic);
}

// A ball of a game, by the rules' size and mass, and a drag coefficient
// measured at the speeds of play (docs/usage.md names the sources).
struct Ball {
  int number;               // its name's place in texts::kBallNames
  double diameter;          // m
  double mass;              // kg
  double drag_coefficient;  // C_d
};

inline constexpr auto kBalls = std::to_array<Ball>({
    {.number = 0, .diameter = 0.067, .mass = 0.057, .drag_coefficient = 0.55},    // tennis
    {.number = 1, .diameter = 0.22, .mass = 0.43, .drag_coefficient = 0.25},      // football
    {.number = 2, .diameter = 0.24, .mass = 0.62, .drag_coefficient = 0.47},      // basketball
    {.number = 3, .diameter = 0.21, .mass = 0.27, .drag_coefficient = 0.47},      // volleyball
    {.number = 4, .diameter = 0.074, .mass = 0.145, .drag_coefficient = 0.35},    // baseball
    {.number = 5, .diameter = 0.0427, .mass = 0.0459, .drag_coefficient = 0.25},  // golf
    {.number = 6, .diameter = 0.04, .mass = 0.0027, .drag_coefficient = 0.5},     // table tennis
});

}  // namespace trajectory
