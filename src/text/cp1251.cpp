/*
 * Converts strings one character at a time through the header's table, substituting what cannot be
 * mapped instead of failing.
 */
#include "cp1251.h"

namespace cp1251 {

std::string to_utf8(std::string_view cp1251_bytes) {
  std::string out;
  // Only an estimate: Cyrillic letters take two bytes, but U+20AC takes three.
  out.reserve(cp1251_bytes.size() * 2);
  for (const char c : cp1251_bytes) {
    char32_t cp = decode(static_cast<unsigned char>(c));
    // A genuine zero byte also decodes to 0 and must stay zero.
    if (cp == 0 && c != '\0') cp = 0xFFFD;
    utf8::append(out, cp);
  }
  return out;
}

std::string from_utf8(std::string_view utf8_text) {
  std::string out;
  out.reserve(utf8_text.size());
  for (std::size_t i = 0; i < utf8_text.size();) {
    const utf8::Character c = utf8::next(utf8_text, i);
    if (c.length == 0) {
      out.push_back('?');
      // Adding the zero length would loop forever.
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
