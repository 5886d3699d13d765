// Which form a noun takes after a count.  Russian has three: "1 строка",
// "3 строки", "7 строк" ("12 строк", "21 строка").
#pragma once

#include <cstdint>
#include <string_view>

namespace plural {

// The three forms of a noun, as the catalogue gives them.
struct Forms {
  std::string_view one;   // 1, 21, 101 ...
  std::string_view few;   // 2-4, 22-24 ...
  std::string_view many;  // 0, 5-20, 25-30 ...
};

constexpr std::string_view form(std::uint64_t n, const Forms& forms) {
  const std::uint64_t hundreds = n % 100;
  if (hundreds >= 11 && hundreds <= 14) return forms.many;
  const std::uint64_t last = n % 10;
  if (last == 1) return forms.one;
  if (last >= 2 && last <= 4) return forms.few;
  return forms.many;
}

}  // namespace plural
