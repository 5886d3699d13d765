#include "number_input.h"
#include "ascii.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace input {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<double> parse_number(std::string_view token) {
  if (token.empty() || token.size() > kMaxTokenLength) return std::nullopt;

  std::size_t i = 0;
  const bool negative = token[0] == '-';
  if (token[0] == '+' || token[0] == '-') i = 1;
  const std::string_view body = token.substr(i);

  if (ascii::equals_ignoring_case(body, "inf") || ascii::equals_ignoring_case(body, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (ascii::equals_ignoring_case(body, "nan")) {
    return negative ? -std::numeric_limits<double>::quiet_NaN()
                    : std::numeric_limits<double>::quiet_NaN();
  }

  // Check the grammar, note where the significant digits begin (for the
  // out-of-range case below) and build the text that from_chars reads.
  std::string text;
  text.reserve(token.size());
  if (negative) text.push_back('-');
  std::size_t mantissa_digits = 0;
  std::int64_t magnitude = 0;  // decimal exponent of the first nonzero digit, +1
  bool seen_nonzero = false;
  bool seen_separator = false;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (is_digit(c)) {
      ++mantissa_digits;
      if (c != '0') seen_nonzero = true;
      if (!seen_separator && seen_nonzero) ++magnitude;
      if (seen_separator && !seen_nonzero) --magnitude;
      text.push_back(c);
    } else if ((c == '.' || c == ',') && !seen_separator) {
      seen_separator = true;
      text.push_back('.');
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return std::nullopt;

  std::int64_t exponent = 0;
  if (i < token.size()) {
    if (token[i] != 'e' && token[i] != 'E') return std::nullopt;
    text.push_back('e');
    ++i;
    bool exponent_negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
      exponent_negative = token[i] == '-';
      text.push_back(token[i]);
      ++i;
    }
    std::size_t exponent_digits = 0;
    for (; i < token.size() && is_digit(token[i]); ++i, ++exponent_digits) {
      // Saturates far beyond any double exponent.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (token[i] - '0');
      text.push_back(token[i]);
    }
    if (exponent_digits == 0 || i != token.size()) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }

  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ptr != text.data() + text.size()) return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range means above the largest double or below the smallest
    // subnormal; which of the two, the position of the first nonzero digit
    // tells.  strtod gives an infinity or a zero with the number's sign.
    const bool overflow = magnitude + exponent > 0;
    if (overflow) {
      value = std::numeric_limits<double>::infinity();
    } else {
      value = 0.0;
    }
    if (negative) value = -value;
  } else if (result.ec != std::errc{}) {
    return std::nullopt;
  }
  return value;
}

TokenReader::Status TokenReader::next() {
  token_.clear();
  int c = std::getc(stream_);
  while (c != EOF && is_space(c)) c = std::getc(stream_);
  if (c == EOF) return Status::kEnd;
  bool too_long = false;
  while (c != EOF && !is_space(c)) {
    if (token_.size() < kMaxTokenLength) {
      token_.push_back(static_cast<char>(c));
    } else {
      too_long = true;
    }
    c = std::getc(stream_);
  }
  if (too_long) {
    token_.clear();
    return Status::kTooLong;
  }
  return Status::kToken;
}

}  // namespace input
