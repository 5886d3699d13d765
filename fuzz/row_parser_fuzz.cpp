// libFuzzer target: the row parser's exact path against the general one on
// arbitrary bytes.
//
// The first byte picks the words of the row (CP1251 as the program writes
// them, or UTF-8 as an editor saves them again); the rest is a line.  The
// fast parser and the general one read the same row, the same numbers bit
// for bit and the same texts, or both refuse the line; a number the exact
// path takes is the number the general path reads.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "table_format.h"
#include "table_reader.h"

namespace {

bool same_number(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const plot::RowWords words = data[0] % 2 == 0
                                   ? plot::cp1251_row_words()
                                   : plot::RowWords{table::kRowStartText, table::kRowMiddleText};
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  plot::RowText fast_text;
  plot::RowText general_text;
  const std::optional<plot::Row> fast = plot::parse_row(line, &fast_text, words);
  const std::optional<plot::Row> general = plot::parse_row_general(line, &general_text, words);
  if (fast.has_value() != general.has_value()) std::abort();
  if (fast) {
    if (!same_number(fast->t, general->t) || !same_number(fast->x, general->x) ||
        !same_number(fast->y, general->y)) {
      std::abort();
    }
    if (fast_text.t != general_text.t || fast_text.x != general_text.x ||
        fast_text.y != general_text.y) {
      std::abort();
    }
  }
  // The line as one number.
  if (const std::optional<double> exact = plot::parse_fixed5(line)) {
    const std::optional<double> number = plot::parse_table_number(line);
    if (!number || !same_number(*exact, *number)) std::abort();
  }
  return 0;
}
