/*
 * Converts text between cp1251 and UTF-8 by way of Unicode code points, putting a substitute for
 * what has no counterpart instead of failing. One direction decodes each byte and writes it as one
 * to three UTF-8 bytes; the other reads a character at a time through next_utf8 and looks up its
 * byte.
 */
#include "cp1251.h"

namespace cp1251 {

std::string to_utf8(std::string_view cp1251_bytes) {
  std::string out;
  out.reserve(cp1251_bytes.size() * 2);
  for (const char c : cp1251_bytes) {
    char32_t cp = decode(static_cast<unsigned char>(c));
    // A zero code point marks a byte without a character, unless the byte itself is NUL.
    if (cp == 0 && c != '\0') cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// `at` must be less than text.size().
Utf8Character next_utf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return {};  // a trailing byte, or a lead no character has
  }
  if (at + length > text.size()) return {};
  for (std::size_t k = 1; k < length; ++k) {
    const auto trail = static_cast<unsigned char>(text[at + k]);
    if ((trail & 0xC0) != 0x80) return {};
    // Each trailing byte adds six bits: D0 96 starts as 0x10, then 0x10 << 6 | 0x16 = 0x416.
    code_point = (code_point << 6) | (trail & 0x3F);
  }
  return {code_point, length};
}

std::string from_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character c = next_utf8(utf8, i);
    if (c.length == 0) {
      out.push_back('?');
      // Skipping a single byte lets reading resume at the next possible lead; a cut-off E2 82 at
      // the end gives two question marks.
      ++i;
      continue;
    }
    const int byte = find_byte(c.code_point);
    out.push_back(byte >= 0 ? static_cast<char>(byte) : '?');
    i += c.length;
  }
  return out;
}

}  // namespace cp1251
