// Numbers of the trajectory tables: fixed point, five decimals, a comma.
//
// write_fixed5 writes exactly what C's printf("%.5f") writes for the same
// double (the value correctly rounded from its exact binary value, exact ties
// to even, a minus sign on every negative value including those that round to
// zero, "inf" and "-inf"), with two differences: the decimal separator is a
// comma, and a NaN is always written "nan", never "-nan".
//
// The common case (|v| < 2^52 / 10^5 and |v| * 10^5 not rounding to a
// half-integer) is decided with one multiplication and integer digit output;
// the rest goes to std::to_chars, which is exact by construction.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace decimal {

// The longest text write_fixed5 can produce: a sign, the 309 digits of the
// largest double, the separator and five decimals.
inline constexpr int kMaxFixed5Length = 1 + 309 + 1 + 5;

// The exact but slower path: std::to_chars, the separator swapped, NaN
// unsigned.  Returns the end of the written text.
char* write_fixed5_exact(char* out, double v);

namespace detail {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

inline void write_pair(char* out, unsigned value) {
  std::memcpy(out, kDigitPairs + std::size_t{2} * value, 2);
}

// Writes the decimal digits of value (no leading zeros; "0" for zero).
inline char* write_unsigned(char* out, std::uint64_t value) {
  char buffer[20];
  char* p = buffer + sizeof buffer;
  while (value >= 100) {
    p -= 2;
    write_pair(p, static_cast<unsigned>(value % 100));
    value /= 100;
  }
  if (value >= 10) {
    p -= 2;
    write_pair(p, static_cast<unsigned>(value));
  } else {
    *--p = static_cast<char>('0' + value);
  }
  const auto length = static_cast<std::size_t>(buffer + sizeof buffer - p);
  std::memcpy(out, p, length);
  return out + length;
}

// Writes units / 10^5 with its five decimals, "12,34567".  The whole parts
// of one and two digits, those of nearly every row, in fixed-size stores.
inline char* write_units(char* out, std::uint64_t units) {
  const std::uint64_t whole = units / 100000;
  const auto decimals = static_cast<std::uint32_t>(units - whole * 100000);
  if (whole < 10) {
    *out++ = static_cast<char>('0' + whole);
  } else if (whole < 100) {
    write_pair(out, static_cast<unsigned>(whole));
    out += 2;
  } else {
    out = write_unsigned(out, whole);
  }
  *out++ = ',';
  *out++ = static_cast<char>('0' + decimals / 10000);
  const unsigned rest = decimals % 10000;
  write_pair(out, rest / 100);
  write_pair(out + 2, rest % 100);
  return out + 4;
}

static_assert(sizeof kDigitPairs == 2 * 100 + 1, "the pairs 00 to 99 and the terminating zero");

}  // namespace detail

// Writes v as printf("%.5f") would, with a comma and an unsigned NaN; at most
// kMaxFixed5Length bytes, no terminating zero.  Returns the end of the text.
inline char* write_fixed5(char* out, double v) {
  const double magnitude = std::fabs(v);
  // scaled is the exact product P = |v| * 10^5, correctly rounded.  Below
  // 2^52 every half-integer n + 1/2 is a double, and rounding to nearest
  // never passes over a double: P < n + 1/2 gives scaled <= n + 1/2, and
  // P > n + 1/2 gives scaled >= n + 1/2.  So unless scaled lands exactly on
  // a half-integer (where P may lie on either side, or be a true tie), the
  // side of the half-integer, and with it the rounding of P, can be read off
  // scaled itself.
  const double scaled = magnitude * 100000.0;
  if (scaled < 4503599627370496.0) {  // 2^52
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;  // exact
    if (fraction != 0.5) {
      const bool up = fraction > 0.5;
      const auto units = static_cast<std::uint64_t>(whole) + (up ? 1 : 0);
      if (std::signbit(v)) *out++ = '-';
      return detail::write_units(out, units);
    }
  }
  return write_fixed5_exact(out, v);
}

}  // namespace decimal
