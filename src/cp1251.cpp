#include "cp1251.h"

namespace cp1251 {

std::string to_utf8(std::string_view cp1251_bytes) {
  std::string out;
  out.reserve(cp1251_bytes.size() * 2);
  for (const char c : cp1251_bytes) {
    char32_t cp = decode(static_cast<unsigned char>(c));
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

}  // namespace cp1251
