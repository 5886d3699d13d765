// The text layer: the numbers people read against the C library's printf,
// the catalogue's gaps, the one UTF-8 decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "catalogue.h"
#include "number_text.h"
#include "template_fill.h"
#include "utf8.h"

namespace {

// printf's text under the C locale, the point made a comma; the sign
// dropped where the text is all zeros, "nan" unsigned: the rules of every
// human-facing number.
std::string printf_text(const char* format, int precision, double value) {
  char text[512];
  (void)std::snprintf(text, sizeof text, format, precision, value);
  std::string s = text;
  if (s == "-nan") s = "nan";
  std::replace(s.begin(), s.end(), '.', ',');
  if (s[0] == '-' && s.find_first_not_of("-0,") == std::string::npos) s.erase(0, 1);
  return s;
}

// Values of every size and sign, the awkward ones first.
std::vector<double> sample_values() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0,          -0.0,        1.0,      -1.0,     0.5,      0.0005,
                                -0.0004,      999.9995,    1e15,     1e15 - 1, 999999.5, 1e6,
                                -1e6,         123456789.0, 1e300,    -1e-300,  inf,      -inf,
                                std::nan(""), 2.884,       -2.884e-5};
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> exponent(-12, 18);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::pow(10.0, exponent(random)) * ((random() & 1) ? 1 : -1);
    values.push_back(v);
  }
  return values;
}

TEST(NumberText, FixedIsPrintfsFixedAndCompactFromAMillion) {
  for (const double v : sample_values()) {
    for (const int decimals : {0, 2, 3, 4}) {
      const bool compact = std::isfinite(v) && std::fabs(v) >= number_text::kCompactFrom;
      const std::string expected =
          compact ? printf_text("%.*g", 3, v) : printf_text("%.*f", decimals, v);
      ASSERT_EQ(number_text::fixed(v, decimals), expected) << v << " " << decimals;
    }
  }
}

TEST(NumberText, FixedCanDropTrailingZeros) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {{2.5, 2, "2,5"}, {10, 2, "10"},       {-0.001, 2, "0"},
                        {-5, 1, "-5"},   {0.125, 3, "0,125"}, {2e6, 2, "2e+06"}};
  for (const Case& c : cases) EXPECT_EQ(number_text::fixed(c.value, c.decimals, true), c.text);
}

TEST(NumberText, SignificantIsPrintfsGWithTheWholeIntegerPart) {
  for (const double v : sample_values()) {
    for (const int digits : {3, 6}) {
      const double magnitude = std::fabs(v);
      int precision = digits;
      if (std::isfinite(magnitude) && magnitude >= 1 && magnitude < 1e15) {
        // All the digits before the comma: the length of the integer part.
        char integer[32];
        (void)std::snprintf(integer, sizeof integer, "%.0f", std::floor(magnitude));
        precision = std::max(digits, static_cast<int>(std::strlen(integer)));
      }
      ASSERT_EQ(number_text::significant(v, digits), printf_text("%.*g", precision, v))
          << v << " " << digits;
    }
  }
}

TEST(NumberText, CountsTakeTheRussianForms) {
  struct Case {
    std::uint64_t n;
    const char* text;
  };
  const Case cases[] = {{0, "0 строк"},    {1, "1 строка"},    {2, "2 строки"},
                        {4, "4 строки"},   {5, "5 строк"},     {11, "11 строк"},
                        {12, "12 строк"},  {14, "14 строк"},   {21, "21 строка"},
                        {22, "22 строки"}, {111, "111 строк"}, {101, "101 строка"}};
  for (const Case& c : cases) EXPECT_EQ(number_text::counted(c.n, texts::kRows), c.text);
}

TEST(TemplateFill, FillsEveryNamedGapAndLeavesTheRest) {
  using template_fill::fill;
  EXPECT_EQ(fill("Задача {n} решена. Ответ в файле {file}", {{"n", "3"}, {"file", "problem3.txt"}}),
            "Задача 3 решена. Ответ в файле problem3.txt");
  EXPECT_EQ(fill("{a}{a}-{b}", {{"a", "x"}, {"b", ""}}), "xx-");
  // A value is not filled again; a gap without a value, a lone brace stay.
  EXPECT_EQ(fill("{a} {b}", {{"a", "{b}"}}), "{b} {b}");
  EXPECT_EQ(fill("{ {a", {{"a", "x"}}), "{ {a");
  EXPECT_EQ(fill("|k/m|·dt = {v}}", {{"v", "0,2"}}), "|k/m|·dt = 0,2}");
}

// The one decoder takes what the standard calls UTF-8 and nothing else.
TEST(Utf8, DecodesValidCharactersAndRefusesTheRest) {
  struct Case {
    const char* bytes;
    char32_t code_point;  // 0: not a character
    std::size_t length;
  };
  const Case cases[] = {
      {"a", U'a', 1},
      {"\xD0\x96", U'Ж', 2},
      {"\xE2\x80\xA6", U'…', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"\xC0\x80", 0, 0},          // overlong NUL
      {"\xC1\xBF", 0, 0},          // overlong
      {"\xE0\x9F\xBF", 0, 0},      // overlong three-byte
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong four-byte
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\x80", 0, 0},  // a trailing byte alone
      {"\xD0", 0, 0},  // cut short
      {"\xE2\x28\xA1", 0, 0},
  };
  for (const Case& c : cases) {
    const utf8::Character got = utf8::next(c.bytes, 0);
    EXPECT_EQ(got.length, c.length) << c.bytes;
    if (c.length != 0) {
      EXPECT_EQ(got.code_point, c.code_point) << c.bytes;
    }
  }
  EXPECT_EQ(utf8::length("Запись: 1) 37 %"), 15u);
  EXPECT_EQ(utf8::length("a\xFF"
                         "b"),
            3u);
}

}  // namespace
