#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace number_text {
namespace {

// The C-locale text of |value| by to_chars, which is printf's by definition
// and locale-free; the point made a comma, the sign put back unless the
// text is all zeros.
std::string written(double value, std::chars_format format, int precision, bool trim_zeros) {
  if (std::isnan(value)) return "nan";
  char text[400];  // the longest fixed text of a double with a few decimals
  const auto result = std::to_chars(text, text + sizeof text, std::fabs(value), format, precision);
  std::string s(text, result.ec == std::errc{} ? result.ptr : text);
  if (const auto point = s.find('.'); point != std::string::npos) {
    if (trim_zeros && s.find('e') == std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    if (point < s.size()) s[point] = ',';
  }
  const bool zero = s.find_first_not_of("0,") == std::string::npos;
  if (std::signbit(value) && !zero) s.insert(0, 1, '-');
  return s;
}

}  // namespace

std::string fixed(double value, int decimals, bool trim_zeros) {
  if (std::isfinite(value) && std::fabs(value) >= kCompactFrom) {
    return written(value, std::chars_format::general, 3, false);
  }
  return written(value, std::chars_format::fixed, decimals, trim_zeros);
}

std::string significant(double value, int digits) {
  const double magnitude = std::fabs(value);
  if (std::isfinite(magnitude) && magnitude >= 1 && magnitude < 1e15) {
    digits = std::max(digits, static_cast<int>(std::floor(std::log10(magnitude))) + 1);
  }
  return written(value, std::chars_format::general, digits, false);
}

std::string counted(std::uint64_t count, const plural::Forms& forms) {
  std::string text = std::to_string(count);
  text += ' ';
  text += plural::form(count, forms);
  return text;
}

std::string as_typed(double value) {
  if (!std::isfinite(value) || value == 0 || std::fabs(value) >= 1e15 || std::fabs(value) < 1e-15) {
    return significant(value, 6);
  }
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  std::string s(text, result.ec == std::errc{} ? result.ptr : text);
  if (const auto point = s.find('.'); point != std::string::npos) s[point] = ',';
  return s;
}

}  // namespace number_text
