// Which form a Russian noun takes after a count: "1 строка", "3 строки",
// "7 строк", "12 строк", "21 строка".
#pragma once

#include <cstdint>

namespace russian {

enum class Plural { kOne, kFew, kMany };

constexpr Plural plural(std::uint64_t n) {
  const std::uint64_t hundreds = n % 100;
  if (hundreds >= 11 && hundreds <= 14) return Plural::kMany;
  const std::uint64_t last = n % 10;
  if (last == 1) return Plural::kOne;
  if (last >= 2 && last <= 4) return Plural::kFew;
  return Plural::kMany;
}

}  // namespace russian
