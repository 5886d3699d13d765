// write_fixed5 against the C library's own printf("%.5f").
#include "decimal_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "printf_reference.h"

namespace {

std::string fast(double v) {
  char text[decimal::kMaxFixed5Length + 1];
  char* end = decimal::write_fixed5(text, v);
  return {text, end};
}

std::string exact(double v) {
  char text[decimal::kMaxFixed5Length + 1];
  char* end = decimal::write_fixed5_exact(text, v);
  return {text, end};
}

// Checks both paths; returns false (after one failure report) on a mismatch.
bool agrees(double v) {
  const std::string expected = printf_reference(v);
  const std::string got_fast = fast(v);
  const std::string got_exact = exact(v);
  EXPECT_EQ(got_fast, expected) << "fast path, bits 0x" << std::hex
                                << std::bit_cast<std::uint64_t>(v);
  EXPECT_EQ(got_exact, expected) << "exact path, bits 0x" << std::hex
                                 << std::bit_cast<std::uint64_t>(v);
  return got_fast == expected && got_exact == expected;
}

TEST(WriteFixed5, SpecialValuesMatchPrintf) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {
      0.0,
      -0.0,
      inf,
      -inf,
      nan,
      -nan,
      0.0 * inf,
      inf - inf,
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      1e-10,
      -1e-10,
      -4e-6,
      -5e-6,
      -6e-6,
      5e-6,
      4.999999999999999e-6,
      0.015625,
      0.046875,
      -0.015625,
      2.5e-5,
      7.5e-5,
      0.5,
      0.99999,
      0.999995,
      9.999995,
      99999.999995,
      1e15,
      9007199254740992.0 / 100000.0,
      9.007199254740993e10,
      9007199254740992.0,
      1e21,
      1e22,
      123456789.123455,
      4503599627370495.5,
  };
  for (const double v : values) agrees(v);
}

TEST(WriteFixed5, NanIsNeverSigned) {
  const double minus_nan = -std::numeric_limits<double>::quiet_NaN();
  ASSERT_TRUE(std::signbit(minus_nan));
  EXPECT_EQ(fast(minus_nan), "nan");
  EXPECT_EQ(fast(std::numeric_limits<double>::infinity() - std::numeric_limits<double>::infinity()),
            "nan");
}

// Exact ties at the fifth decimal are the odd multiples of 1/64: printf
// rounds them to even, so half of them round down.
TEST(WriteFixed5, ExactTiesRoundToEven) {
  for (std::int64_t k = -200001; k <= 200001; k += 2) {
    if (!agrees(static_cast<double>(k) / 64)) return;
  }
  for (std::int64_t k = 1; k < (std::int64_t{1} << 40); k = k * 3 + 1) {
    if (!agrees(static_cast<double>(2 * k + 1) / 64)) return;
  }
}

// Values a few ulps either side of the half-way points, where a careless
// fast path goes wrong.
TEST(WriteFixed5, NeighboursOfRoundingBoundaries) {
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<std::int64_t> units(0, std::int64_t{1} << 52);
  std::uniform_int_distribution<int> scale(0, 52);
  for (int i = 0; i < 200000; ++i) {
    const std::int64_t n = units(random) >> scale(random);
    double v = (static_cast<double>(n) + 0.5) / 100000.0;
    for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 8; ++step) {
      if (!agrees(v) || !agrees(-v)) return;
      v = std::nextafter(v, 1e300);
    }
  }
}

// Where the whole part gains a digit, each way of writing it meets the
// next: the powers of ten, the values that round up to them, and their
// neighbours.
TEST(WriteFixed5, WholePartsAroundEveryPowerOfTen) {
  for (std::uint64_t tens = 1; tens <= 10'000'000'000'000; tens *= 10) {
    const auto power = static_cast<double>(tens);
    for (const double centre : {power, power - 0.000005, power - 0.00001, power + 0.000005}) {
      double v = centre;
      for (int step = 0; step < 6; ++step) v = std::nextafter(v, 0.0);
      for (int step = 0; step < 12; ++step) {
        if (!agrees(v) || !agrees(-v)) return;
        v = std::nextafter(v, 1e300);
      }
    }
  }
}

TEST(WriteFixed5, RandomBitPatternsOfEveryMagnitude) {
  std::mt19937_64 random(2026);
  for (int i = 0; i < 1000000; ++i) {
    if (!agrees(std::bit_cast<double>(random()))) return;
  }
}

// Values of the sizes tables hold, from 1e-12 to 1e12, with every binary
// exponent in between equally likely, so that each alignment of the
// mantissa against 10^5 is met.
TEST(WriteFixed5, RandomValuesOfTableSizes) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-40, 40);  // 2^-40 ~ 1e-12, 2^40 ~ 1e12
  for (int i = 0; i < 3000000; ++i) {
    if (!agrees(std::ldexp(mantissa(random), exponent(random)))) return;
  }
}

TEST(WriteFixed5, SubnormalsAndTinyValues) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 100000; ++i) {
    const auto v = std::bit_cast<double>(random() & 0x800FFFFFFFFFFFFFull);
    if (!agrees(v)) return;
  }
}

}  // namespace
