// UTF-8, the encoding of every text inside both programs: one decoder for
// the whole project, strict as the standard is (no overlong forms, no
// surrogates, nothing past U+10FFFF), usable at compile time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// One character: its code point and its length in bytes; length 0 where the
// bytes at `at` do not start a valid character.
struct Character {
  char32_t code_point = 0;
  std::size_t length = 0;
};

constexpr Character next(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t size = 0;
  char32_t code_point = 0;
  // The range of the second byte, which rules out the overlong forms, the
  // surrogates and the code points past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};  // a trailing byte, or a lead no character has
  }
  if (at + size > text.size()) return {};
  for (std::size_t k = 1; k < size; ++k) {
    const auto trail = static_cast<unsigned char>(text[at + k]);
    if (k == 1 ? (trail < low || trail > high) : (trail & 0xC0) != 0x80) return {};
    code_point = (code_point << 6) | (trail & 0x3F);
  }
  return {code_point, size};
}

// Appends the UTF-8 bytes of a code point.
void append(std::string& out, char32_t code_point);

// How many characters the text shows: its code points, an invalid byte
// counted as one.
std::size_t length(std::string_view text);

}  // namespace utf8
