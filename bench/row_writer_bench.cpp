// The cost of one number and of one row of a trajectory table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "decimal_format.h"
#include "table_format.h"

namespace {

// A power of two, so that `i & (kValues - 1)` wraps the growing index round the array without a
// division; with another count the mask would miss some of the values.
constexpr std::size_t kValues = 1 << 16;

// Values as the tables hold them: times of a few seconds, distances of
// tens of metres, heights of metres.
std::vector<double> typical_values() {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> value(-5.0, 60.0);
  std::vector<double> values(kValues);
  for (double& v : values) v = value(random);
  return values;
}

// Products that land exactly on a half-integer: the exact fallback.
std::vector<double> boundary_values() {
  std::mt19937_64 random(2);
  std::uniform_int_distribution<int> odd(0, 1 << 20);
  std::vector<double> values(kValues);
  // An odd numerator over 64 is exact in binary, and 100000 / 64 is 1562.5, so an odd multiple of
  // it ends in a half: 3/64 = 0.046875 gives 4687.5 at five decimals.
  for (double& v : values) v = (2.0 * odd(random) + 1) / 64;
  return values;
}

// Beyond the fast path: large magnitudes written out whole.
std::vector<double> large_values() {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> exponent(11, 300);
  std::vector<double> values(kValues);
  for (double& v : values) v = std::pow(10.0, exponent(random));
  return values;
}

void number(benchmark::State& state, std::vector<double> (*make)()) {
  const std::vector<double> values = make();
  char out[decimal::kMaxFixed5Length];
  std::size_t i = 0;
  for (auto _ : state) {
    // The same buffer is overwritten each time; without the two calls below the compiler could
    // drop the writes as unread.
    char* end = decimal::write_fixed5(out, values[i++ & (kValues - 1)]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("per number");
}

void number_printf(benchmark::State& state, std::vector<double> (*make)()) {
  const std::vector<double> values = make();
  // Room for the largest value: just under 1e300 takes 300 digits, then the point, five decimals
  // and the terminating zero, 307 in all.
  char out[400];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%.5f", values[i++ & (kValues - 1)]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("per number, snprintf");
}

void row(benchmark::State& state, std::vector<double> (*make)()) {
  const std::vector<double> values = make();
  std::vector<char> buffer(table::kMaxRowLength);
  std::size_t i = 0;
  for (auto _ : state) {
    // Each index is masked on its own, so a row may run over the end of the array: at i = 65535 it
    // takes the values 65535, 0 and 1.
    char* end = table::write_row(buffer.data(), values[i & (kValues - 1)],
                                 values[(i + 1) & (kValues - 1)], values[(i + 2) & (kValues - 1)]);
    i += 3;
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("per row");
}

BENCHMARK_CAPTURE(number, typical, typical_values);
BENCHMARK_CAPTURE(number, boundary, boundary_values);
BENCHMARK_CAPTURE(number, large, large_values);
BENCHMARK_CAPTURE(number_printf, typical, typical_values);
BENCHMARK_CAPTURE(number_printf, large, large_values);
BENCHMARK_CAPTURE(row, typical, typical_values);
BENCHMARK_CAPTURE(row, large, large_values);

}  // namespace

BENCHMARK_MAIN();
