/*
 * Encodes a code point into one to four bytes, and counts characters by stepping through a text
 * with next().
 */
#include "utf8.h"

namespace utf8 {

void append(std::string& out, char32_t code_point) {
  // Nothing is rejected here: a surrogate would come out as three bytes that next() refuses, so
  // the caller must pass a valid code point.
  const char32_t cp = code_point;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t length(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++characters) {
    const Character c = next(text, i);
    // A length of 0 would stall the loop, so an invalid byte is stepped over alone.
    i += c.length == 0 ? 1 : c.length;
  }
  return characters;
}

}  // namespace utf8
