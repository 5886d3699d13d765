// How fast trajectory-plot reads the rows of a table: the row parser's
// exact path against the general one, and the same for single numbers,
// with the C library's strtod as the yardstick.  Bytes per second are the
// bytes of the rows as the table holds them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decimal_format.h"
#include "table_format.h"
#include "table_reader.h"

namespace {

constexpr std::size_t kRows = 1 << 14;

// Rows as the benchmark tables hold them: times of a few seconds, distances
// of tens of metres, heights of metres.
struct Rows {
  std::string bytes;
  std::vector<std::string_view> lines;  // without their line ends
};

Rows make_rows(bool large) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-5.0, 60.0);
  std::uniform_real_distribution<double> exponent(11, 300);
  Rows rows;
  std::vector<char> line(table::kMaxRowLength);
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < kRows; ++i) {
    const double t = static_cast<double>(i) * 1e-3;
    const double x = large ? std::pow(10.0, exponent(random)) : value(random);
    const double y = value(random);
    char* const end = table::write_row(line.data(), t, x, y);
    rows.bytes.append(line.data(), end);
    ends.push_back(rows.bytes.size());
  }
  std::size_t start = 0;
  for (const std::size_t end : ends) {
    rows.lines.emplace_back(rows.bytes.data() + start, end - start - 1);
    start = end;
  }
  return rows;
}

void rows(benchmark::State& state, bool large,
          std::optional<plot::Row> (*parse)(std::string_view, plot::RowText*,
                                            const plot::RowWords&)) {
  const Rows table = make_rows(large);
  const plot::RowWords words = plot::cp1251_row_words();
  plot::RowText text;
  for (auto _ : state) {
    for (const std::string_view line : table.lines) {
      std::optional<plot::Row> row = parse(line, &text, words);
      benchmark::DoNotOptimize(row);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(table.bytes.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table.lines.size()));
}

void rows_exact_path(benchmark::State& state) { rows(state, false, plot::parse_row); }
void rows_general(benchmark::State& state) { rows(state, false, plot::parse_row_general); }
void rows_large_numbers(benchmark::State& state) { rows(state, true, plot::parse_row); }
void rows_large_numbers_general(benchmark::State& state) {
  rows(state, true, plot::parse_row_general);
}

// The same rows as one chunk, parsed ahead as trajectory-plot's workers
// parse them.
void rows_ahead(benchmark::State& state) {
  const Rows table = make_rows(false);
  std::vector<plot::Row> rows(table.lines.size());
  std::vector<plot::TextAt> texts(table.lines.size());
  for (auto _ : state) {
    std::size_t end = 0;
    const plot::ParsedRows into{rows.data(), texts.data(), rows.size()};
    benchmark::DoNotOptimize(
        plot::parse_rows_ahead(table.bytes.data(), table.bytes.size(), into, end));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(table.bytes.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table.lines.size()));
}

// The numbers of those rows, one by one.
std::vector<std::string> numbers() {
  std::mt19937_64 random(8);
  std::uniform_real_distribution<double> value(-5.0, 60.0);
  std::vector<std::string> out;
  char text[decimal::kMaxFixed5Length];
  for (std::size_t i = 0; i < kRows; ++i)
    out.emplace_back(text, decimal::write_fixed5(text, value(random)));
  return out;
}

template <class Parse>
void number(benchmark::State& state, Parse parse) {
  const std::vector<std::string> all = numbers();
  std::int64_t bytes = 0;
  for (const std::string& n : all) bytes += static_cast<std::int64_t>(n.size());
  for (auto _ : state) {
    for (const std::string& n : all) benchmark::DoNotOptimize(parse(n));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

void number_exact_path(benchmark::State& state) {
  number(state, [](const std::string& n) { return plot::parse_fixed5(n); });
}
void number_general(benchmark::State& state) {
  number(state, [](const std::string& n) { return plot::parse_table_number(n); });
}
void number_strtod(benchmark::State& state) {
  // strtod wants a point and a terminating zero: a copy of each number.
  number(state, [](std::string n) {
    n[n.find(',')] = '.';
    return std::strtod(n.c_str(), nullptr);
  });
}

BENCHMARK(rows_exact_path);
BENCHMARK(rows_ahead);
BENCHMARK(rows_general);
BENCHMARK(rows_large_numbers);
BENCHMARK(rows_large_numbers_general);
BENCHMARK(number_exact_path);
BENCHMARK(number_general);
BENCHMARK(number_strtod);

}  // namespace

BENCHMARK_MAIN();
