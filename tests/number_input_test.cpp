// The number reader: what is a number, and what it reads as, against strtod.
#include "number_input.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// strtod's reading of the token with a comma turned into a point, when all
// of the token is read.
std::optional<double> strtod_reading(std::string token) {
  // The token is a copy, so the caller's text keeps its commas. Every comma becomes a point:
  // "1,2,3" turns into "1.2.3", where strtod stops after "1.2" and the token counts as refused.
  for (char& c : token) {
    if (c == ',') c = '.';
  }
  char* end = nullptr;
  const double value = std::strtod(token.c_str(), &end);
  // With nothing to read strtod leaves end at the start, which for an empty token is also its end;
  // without the first test it would pass as 0.
  if (token.empty() || end != token.c_str() + token.size()) return std::nullopt;
  return value;
}

// Two refusals agree, and so do two NaNs whatever their bits. Other values are compared bit by
// bit, because == would take -0.0 for 0.0.
bool same_reading(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (std::isnan(*a)) return std::isnan(*b);
  return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

TEST(ParseNumber, TokensAndTheirReadings) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* token = nullptr;
    // Empty where the token must be refused.
    std::optional<double> value;
  };
  // Out of range is still a number: too large reads as infinity, too small as zero, and the sign
  // survives, so "-1e-400" must give -0.0.
  const Case cases[] = {
      {"12", 12.0},
      {"12,5", 12.5},
      {"12.5", 12.5},
      {"-0,25", -0.25},
      {"+3", 3.0},
      {",5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1,5E-2", 0.015},
      {"-2e+1", -20.0},
      {"0,000001", 1e-6},
      {"inf", inf},
      {"-Infinity", -inf},
      {"INF", inf},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"-0", -0.0},
      {"007", 7.0},
      {"1e99999999999999999999", inf},
      {"1,2,3", std::nullopt},
      {"1.2,3", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {",", std::nullopt},
      {"-", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1e5.5", std::nullopt},
      {"0x10", std::nullopt},
      {"12kg", std::nullopt},
      {"infinit", std::nullopt},
      {"nan(1)", std::nullopt},
      {"1 2", std::nullopt},
      {"١٢", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> got = input::parse_number(c.token);
    EXPECT_TRUE(same_reading(got, c.value)) << "token \"" << c.token << "\"";
  }
  const std::optional<double> nan = input::parse_number("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

// Random tokens from the characters numbers are made of, and numbers at the
// edges of the double range: accepted exactly when strtod reads all of the
// token, and read as the same double.
TEST(ParseNumber, AgreesWithStrtodOnRandomTokens) {
  std::mt19937_64 random(42);
  // The digits stand four times, making 40 of the 46 characters, so that many tokens are numbers.
  // There is no "x" here: strtod reads "0x10" as hexadecimal, while parse_number must refuse it.
  const std::string alphabet = "0123456789012345678901234567890123456789.,eE+-";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 14);
  // Reaches past both ends of the double range, about 1e-324 and 1.8e308, so overflow, underflow
  // and subnormal values all come up.
  std::uniform_int_distribution<int> edge_exponent(-345, 330);
  std::uniform_int_distribution<int> digit_count(1, 30);
  for (int i = 0; i < 400000; ++i) {
    std::string token;
    // Even rounds string characters together blindly and mostly probe refusals; odd rounds build a
    // well-formed number and probe rounding.
    if (i % 2 == 0) {
      const int n = length(random);
      for (int k = 0; k < n; ++k) token.push_back(alphabet[pick(random)]);
    } else {
      if (random() % 2 == 0) token.push_back('-');
      const int digits = digit_count(random);
      // Runs from 0 to digits inclusive. With three digits, 0 gives ",123", 2 gives "12,3", and 3
      // is never reached by the loop, so the number has no separator.
      const int separator_at = static_cast<int>(random() % (digits + 1));
      const char separator = random() % 2 == 0 ? ',' : '.';
      for (int k = 0; k < digits; ++k) {
        if (k == separator_at) token.push_back(separator);
        token.push_back(static_cast<char>('0' + random() % 10));
      }
      token.push_back('e');
      token += std::to_string(edge_exponent(random));
    }
    const std::optional<double> got = input::parse_number(token);
    const std::optional<double> expected = strtod_reading(token);
    ASSERT_TRUE(same_reading(got, expected))
        << "token \"" << token << "\": got " << (got ? std::to_string(*got) : "refusal")
        << ", strtod " << (expected ? std::to_string(*expected) : "refusal");
  }
}

TEST(ParseNumber, RefusesOverlongTokens) {
  // A token of exactly the limit is still read; one more digit must turn it into a refusal.
  std::string token(input::kMaxTokenLength, '1');
  EXPECT_TRUE(input::parse_number(token).has_value());
  token.push_back('1');
  EXPECT_FALSE(input::parse_number(token).has_value());
}

// Holds the temporary file a reader reads from. A test that feeds more than once closes the file
// and clears stream_ itself before the next feed.
class TokenReaderTest : public ::testing::Test {
 protected:
  void feed(const std::string& text) {
    stream_ = std::tmpfile();
    ASSERT_NE(stream_, nullptr);
    // Written by length, since UTF-16 text holds zero bytes; tmpfile opens in binary mode, so
    // "\r\n" stays as it is.
    std::fwrite(text.data(), 1, text.size(), stream_);
    // Reading goes on from where writing stopped, so without this the reader would meet the end at
    // once.
    std::rewind(stream_);
  }
  void TearDown() override {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  std::FILE* stream_ = nullptr;
};

TEST_F(TokenReaderTest, SplitsOnAnyWhiteSpaceAndSkipsOverlongTokens) {
  const std::string overlong(input::kMaxTokenLength + 1, 'x');
  const std::string longest(input::kMaxTokenLength, '7');
  feed("  1,5\t2\r\n\n 3 " + overlong + "\v\f4 " + longest + "\n");
  input::TokenReader reader(stream_);
  using Status = input::TokenReader::Status;
  // An overlong token is reported once, with an empty text, and reading resumes at the token after
  // it. Asking again at the end gives the end again.
  const std::pair<Status, std::string> expected[] = {
      {Status::kToken, "1,5"}, {Status::kToken, "2"}, {Status::kToken, "3"},
      {Status::kTooLong, ""},  {Status::kToken, "4"}, {Status::kToken, longest},
      {Status::kEnd, ""},      {Status::kEnd, ""},
  };
  for (const auto& [status, token] : expected) {
    EXPECT_EQ(reader.next(), status);
    EXPECT_EQ(reader.token(), token);
  }
}

TEST_F(TokenReaderTest, LastTokenNeedsNoLineBreak) {
  feed("5");
  input::TokenReader reader(stream_);
  EXPECT_EQ(reader.next(), input::TokenReader::Status::kToken);
  EXPECT_EQ(reader.token(), "5");
  EXPECT_EQ(reader.next(), input::TokenReader::Status::kEnd);
}

// UTF-16 of the text in the byte order given, with its byte-order mark.
std::string utf16(const std::u16string& text, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    // Split by shifts, so the bytes do not depend on the machine's own order: "к", U+043A, becomes
    // 3A 04 in little-endian and 04 3A in big-endian.
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// A numbers file saved by Notepad: with a byte-order mark of UTF-8, or as
// UTF-16 of either byte order, it gives the tokens of the plain file.
TEST_F(TokenReaderTest, AByteOrderMarkNamesTheEncoding) {
  // The last character lies beyond U+FFFF and takes two UTF-16 units, which the reader must join
  // into one four-byte UTF-8 sequence.
  const std::u16string text = u"1 20\r\n45 0,1 кг \U0001F600";
  const std::vector<std::string> tokens = {"1", "20", "45", "0,1", "кг", "\xF0\x9F\x98\x80"};
  struct Case {
    const char* what;
    std::string bytes;
    // What marked_utf8() must say: true for UTF-16 too, whose tokens come out as UTF-8.
    bool marked;
  };
  // The UTF-8 mark is a literal of its own because "\xBF" would otherwise swallow the "1" after it
  // as another hex digit.
  const Case cases[] = {
      {"plain", "1 20\r\n45 0,1 кг \xF0\x9F\x98\x80", false},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "1 20\r\n45 0,1 кг \xF0\x9F\x98\x80",
       true},
      {"UTF-16 LE", utf16(text, true), true},
      {"UTF-16 BE", utf16(text, false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    feed(c.bytes);
    input::TokenReader reader(stream_);
    for (const std::string& token : tokens) {
      ASSERT_EQ(reader.next(), input::TokenReader::Status::kToken);
      EXPECT_EQ(reader.token(), token);
    }
    EXPECT_EQ(reader.next(), input::TokenReader::Status::kEnd);
    EXPECT_EQ(reader.marked_utf8(), c.marked);
    std::fclose(stream_);
    // Cleared so that TearDown does not close the same file twice; if an assertion leaves the loop
    // early, TearDown closes it instead.
    stream_ = nullptr;
  }
  // Not a mark: the bytes are the text's, however short.
  for (const std::string bytes : {"\xEF\xBB", "\xEF", "\xFF",
                                  "\xEF\xBB"
                                  "1"}) {
    feed(bytes);
    input::TokenReader reader(stream_);
    ASSERT_EQ(reader.next(), input::TokenReader::Status::kToken);
    // Bytes looked at in search of a mark must come back as part of the token, even when the file
    // ends in the middle of one.
    EXPECT_EQ(reader.token(), bytes);
    EXPECT_FALSE(reader.marked_utf8());
    std::fclose(stream_);
    stream_ = nullptr;
  }
}

}  // namespace
