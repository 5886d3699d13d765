// Windows-1251, the single-byte Cyrillic code page of the table files and of
// a Russian Windows console.  Texts are UTF-8 inside the programs and turn
// into CP1251 only where they leave: at the console and in the table files.
//
// cp1251::Text turns a UTF-8 literal into CP1251 bytes at compile time, for
// the few fixed bytes of the table format; a character that CP1251 cannot
// hold stops the compilation.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "utf8.h"

namespace cp1251 {

// Unicode code points of the bytes 0x80..0xFF; 0 marks the one unassigned
// byte, 0x98.
inline constexpr std::array<char32_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The code point of one CP1251 byte; 0 for the unassigned byte 0x98.
constexpr char32_t decode(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : kHighHalf[byte - 0x80];
}

// The CP1251 byte of a code point; -1 when the code page has no such
// character.
constexpr int find_byte(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == code_point) {  // never 0 here: code_point >= 0x80
      return static_cast<int>(0x80 + i);
    }
  }
  return -1;
}

// The CP1251 byte of a code point; throws (and so fails a constant
// evaluation) when the code page has no such character.
constexpr unsigned char encode(char32_t code_point) {
  const int byte = find_byte(code_point);
  if (byte < 0) throw "character not in Windows-1251";
  return static_cast<unsigned char>(byte);
}

// A UTF-8 literal turned into CP1251 at compile time.
template <std::size_t N>
struct Text {
  std::array<char, N> bytes{};
  std::size_t size = 0;

  consteval explicit Text(const char (&text)[N]) {
    const std::string_view utf8_text(text, N - 1);  // without the terminating zero
    for (std::size_t i = 0; i < utf8_text.size();) {
      const utf8::Character c = utf8::next(utf8_text, i);
      if (c.length == 0) throw "not valid UTF-8";
      bytes[size++] = static_cast<char>(encode(c.code_point));
      i += c.length;
    }
  }

  [[nodiscard]] constexpr std::string_view view() const { return {bytes.data(), size}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
};

// CP1251 bytes to UTF-8.  The unassigned byte becomes U+FFFD.
std::string to_utf8(std::string_view cp1251_bytes);

// UTF-8 text to CP1251; a character the code page has not, or a byte that
// is not UTF-8, becomes '?'.
std::string from_utf8(std::string_view utf8_text);

}  // namespace cp1251
