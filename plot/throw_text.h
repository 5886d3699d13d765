// The words of a recovered throw: the summary's line of its numbers, the
// drag laws' terminal speeds, and one number of it as the legend names
// what differs between throws.  UTF-8, from the catalogue.
#pragma once

#include <string>

#include "throw_recovery.h"

namespace plot {

// The quantities of a throw, in the order they are told.
enum class ThrowQuantity { kSpeed, kAngle, kStep, kLinear, kQuadratic };

const Recovered& quantity_of(const Throw& recovered, ThrowQuantity quantity);

// "Бросок по строкам таблиц: v0 = 20 м/с (±0,00003), ...".
std::string throw_text(const Throw& recovered);

// "Установившаяся скорость падения: ..."; empty where no drag law's k/m is
// told to be above zero.
std::string terminal_text(const Throw& recovered);

// "k2/m = 0,02 1/м": the number as it was most likely typed.
std::string differs_text(const Throw& recovered, ThrowQuantity quantity);

// The number of `r` as it was most likely typed: the decimal with the
// fewest digits within its uncertainty ("0" where that holds zero).
std::string typed_value(const Recovered& r);

// An uncertainty to one significant digit, rounded up ("0,00003").
std::string uncertainty_text(double uncertainty);

// The terminal speed g/(k/m) of the linear law, sqrt(g/(k/m)) of the
// quadratic, with its uncertainty; unresolved where k/m is not told to be
// above zero.
Recovered terminal_speed(const Recovered& k_per_m, bool quadratic);

}  // namespace plot
