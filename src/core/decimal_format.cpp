#include "decimal_format.h"

#include <charconv>
#include <cstring>

namespace decimal {

char* write_fixed5_exact(char* out, double v) {
  if (std::isnan(v)) {
    *out++ = 'n';
    *out++ = 'a';
    *out++ = 'n';
    return out;
  }
  // to_chars with a precision gives printf's digits by definition: exact
  // rounding of the binary value, ties to even, "inf" and "-inf".
  const auto result = std::to_chars(out, out + kMaxFixed5Length, v, std::chars_format::fixed, 5);
  char* point = static_cast<char*>(std::memchr(out, '.', result.ptr - out));
  if (point != nullptr) *point = ',';
  return result.ptr;
}

}  // namespace decimal
