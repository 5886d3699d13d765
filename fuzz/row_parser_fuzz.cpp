// libFuzzer target: the row parser's exact path against the general one on
// arbitrary bytes.
//
// The first byte picks the words of the row (CP1251 as the program writes
// them, or UTF-8 as an editor saves them again); the rest is a line.  The
// fast parser and the general one read the same row, the same numbers bit
// for bit and the same texts, or both refuse the line; a number the exact
// path takes is the number the general path reads.  The same bytes as
// lines of a chunk, far from its end and at it, give the rows parsed ahead
// the reader would take, with their cells.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The bytes as lines of a chunk, with room after them and without: the
  // rows parsed ahead are the rows of those lines, up to the first that
  // is none, and their texts are where the numbers are.
  if (data[0] % 2 == 0) {
    std::string chunk(line);
    chunk += '\n';
    const std::size_t lines_end = chunk.size();
    chunk.append(table::kMaxRowLength + 64, '\n');
    for (const std::size_t chunk_size : {lines_end, chunk.size()}) {
      std::vector<plot::Row> rows(64);
      std::vector<plot::TextAt> texts(64);
      std::size_t end = 0;
      const std::size_t n = plot::parse_rows_ahead(chunk.data(), chunk_size,
                                                   {rows.data(), texts.data(), rows.size()}, end);
      std::size_t start = 0;
      for (std::size_t i = 0; i < n; ++i) {
        std::size_t stop = chunk.find('\n', start);
        std::string_view row_line(chunk.data() + start, stop - start);
        if (!row_line.empty() && row_line.back() == '\r') row_line.remove_suffix(1);
        const std::optional<plot::Row> expected = plot::parse_row_general(row_line);
        if (!expected || !same_number(rows[i].t, expected->t) ||
            !same_number(rows[i].x, expected->x) || !same_number(rows[i].y, expected->y)) {
          std::abort();
        }
        const plot::TextAt& at = texts[i];
        const std::string_view text(chunk);
        plot::RowText written;
        (void)plot::parse_row_general(row_line, &written);
        if (text.substr(at.t, at.t_size) != written.t ||
            text.substr(at.x, at.x_size) != written.x ||
            text.substr(at.y, at.y_size) != written.y) {
          std::abort();
        }
        start = stop + 1;
      }
      if (end != start) std::abort();
    }
  }
  // The line as one number.
  if (const std::optional<double> exact = plot::parse_fixed5(line)) {
    const std::optional<double> number = plot::parse_table_number(line);
    if (!number || !same_number(*exact, *number)) std::abort();
  }
  return 0;
}
