// The trajectory table as a format: CP1251 text, the title line, then the
// exact bytes of each row; the size limit of its file, and how a file cut
// at that limit looks.  The program writes by it and trajectory-plot reads
// by it.  (Each problem's file name and title are in trajectory_problems.h.)
//
// The row's words are the product: users hold tables with exactly these
// bytes, so they stay as they have always been.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cp1251.h"
#include "decimal_format.h"

namespace table {

// No table file grows past this size.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// The title line as the file holds it: CP1251.
inline std::string title_bytes(std::string_view utf8_title) {
  return cp1251::from_utf8(utf8_title);
}

// The row "В момент времени t=%.5lf координаты тела (%.5lf, %.5lf)\n":
// its words, and their CP1251 bytes as the file holds them.
inline constexpr char kRowStartText[] = "В момент времени t=";
inline constexpr char kRowMiddleText[] = " координаты тела (";
inline constexpr cp1251::Text kRowStart{kRowStartText};
inline constexpr cp1251::Text kRowMiddle{kRowMiddleText};
inline constexpr std::string_view kRowSeparator{", "};
inline constexpr std::string_view kRowEnd{")\n"};

// The bytes of a row beside its three numbers, "\n" counted as one.
inline constexpr std::size_t kRowFrameLength =
    kRowStart.size + kRowMiddle.size + kRowSeparator.size() + kRowEnd.size();
// The longest row: three numbers of the largest length.
inline constexpr std::size_t kMaxRowLength =
    kRowFrameLength + std::size_t{3} * decimal::kMaxFixed5Length;
// The shortest row: every number "0,00000".
inline constexpr std::size_t kMinRowLength = kRowFrameLength + std::size_t{3} * 7;

// Copies a row's words, of a length the compiler knows: a few moves, not
// a call.
template <const auto& kWords>
inline char* put_words(char* out) {
  constexpr std::size_t kSize = kWords.size;
  std::memcpy(out, kWords.bytes.data(), kSize);
  return out + kSize;
}

// Writes one row for time t and position (x, y); returns its end.  At most
// kMaxRowLength bytes.
inline char* write_row(char* out, double t, double x, double y) {
  out = decimal::write_fixed5(put_words<kRowStart>(out), t);
  out = decimal::write_fixed5(put_words<kRowMiddle>(out), x);
  std::memcpy(out, kRowSeparator.data(), 2);
  out = decimal::write_fixed5(out + 2, y);
  std::memcpy(out, kRowEnd.data(), 2);
  return out + 2;
}

static_assert(kRowSeparator.size() == 2 && kRowEnd.size() == 2, "write_row copies two bytes");

// Whether a table of about `rows` rows cannot fit within max_bytes: not
// even the shortest rows would.  False when rows is not a number.
constexpr bool cannot_fit(double rows, std::uint64_t max_bytes = kMaxFileBytes) {
  const double fit = static_cast<double>(max_bytes) / static_cast<double>(kMinRowLength);
  return rows > fit;  // false for a NaN
}

// Whether a table file of `bytes` bytes was cut at the size limit: the
// writer stops on the last whole row within the limit, so a file that close
// to it was stopped there.  Windows line ends count twice.
constexpr bool looks_cut(std::uint64_t bytes, std::uint64_t max_bytes = kMaxFileBytes) {
  return bytes + 2 * kMaxRowLength > max_bytes;
}

}  // namespace table
