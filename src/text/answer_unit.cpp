#include "answer_unit.h"

#include <algorithm>
#include <array>
#include <string>

#include "cp1251.h"
#include "utf8.h"

namespace answer_unit {
namespace {

// The CP866 byte of a code point that units are written with: the Cyrillic
// letters and the degree sign; -1 for any other character above ASCII.
int cp866_byte(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  if (code_point >= 0x0410 && code_point <= 0x043F) {
    return static_cast<int>(0x80 + (code_point - 0x0410));  // А..п
  }
  if (code_point >= 0x0440 && code_point <= 0x044F) {
    return static_cast<int>(0xE0 + (code_point - 0x0440));  // р..я
  }
  if (code_point == 0x0401) return 0xF0;  // Ё
  if (code_point == 0x0451) return 0xF1;  // ё
  if (code_point == 0x00B0) return 0xF8;  // °
  return -1;
}

std::string cp866_of(std::string_view utf8_text) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8_text.size();) {
    const utf8::Character c = utf8::next(utf8_text, i);
    const int byte = c.length == 0 ? -1 : cp866_byte(c.code_point);
    if (byte < 0) return {};  // not a unit CP866 can spell
    bytes.push_back(static_cast<char>(byte));
    i += c.length;
  }
  return bytes;
}

// The unit's spellings: UTF-8, CP1251, CP866.
std::array<std::string, 3> spellings(std::string_view unit) {
  return {std::string(unit), cp1251::from_utf8(unit), cp866_of(unit)};
}

}  // namespace

bool is_unit(std::string_view token, std::span<const std::string_view> units) {
  return std::any_of(units.begin(), units.end(), [token](std::string_view unit) {
    const auto forms = spellings(unit);
    return std::any_of(forms.begin(), forms.end(), [token](const std::string& spelling) {
      return !spelling.empty() && token == spelling;
    });
  });
}

std::string_view without_unit(std::string_view token, std::span<const std::string_view> units) {
  for (const std::string_view unit : units) {
    for (const std::string& spelling : spellings(unit)) {
      if (!spelling.empty() && token.size() > spelling.size() && token.ends_with(spelling)) {
        return token.substr(0, token.size() - spelling.size());
      }
    }
  }
  return token;
}

}  // namespace answer_unit
