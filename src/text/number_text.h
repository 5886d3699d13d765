// Numbers as people read them in both programs' texts, their summaries, the
// picture's labels: the decimal comma, never the locale's; "-" before a
// negative value, but never before one that is written as zero; "nan" never
// signed; "inf" and "-inf".  (The tables' own numbers, printf's "%.5f" to
// the byte, are written by decimal_format.)
#pragma once

#include <cstdint>
#include <string>

#include "plural.h"

namespace number_text {

// Values of this size and more are written in the compact "1,63e+148"
// form (three significant digits) by fixed(): written out, they fill a line.
inline constexpr double kCompactFrom = 1e6;

// `decimals` decimals ("2,884"); with trim_zeros the trailing zeros of the
// decimals and a bare comma dropped ("2,5", "10").  From kCompactFrom on, in
// magnitude, the compact form.
std::string fixed(double value, int decimals, bool trim_zeros = false);

// `digits` significant digits, as printf's "%g" ("0,0123", "1e-05"), but
// all digits before the comma where there are more, below 1e15 ("1000",
// not "1e+03").
std::string significant(double value, int digits);

// A step (a time step, say) as a person types it: the shortest digits that
// are this double, written out in full ("0,000001", "0,0025", "0,1"); from
// 1e15 and below 1e-15 in magnitude, and for 0, inf and nan, as
// significant(value, 6).
std::string as_typed(double value);

// A count and the noun's form for it: "1 строка", "3 строки", "7 строк".
std::string counted(std::uint64_t count, const plural::Forms& forms);

}  // namespace number_text
