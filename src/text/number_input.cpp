/*
 * Cuts a stream into tokens and turns a token into a double. Bytes flow from get() into next(),
 * which gathers them between white space; get() settles the encoding on its first call, then
 * serves pending_ before it reads the stream again. For UTF-16 it refills pending_ with one
 * character's UTF-8 at a time, so next() handles bytes alike in every encoding. parse_number()
 * shares no state with the reader: it checks the grammar itself and leaves the conversion to
 * from_chars.
 */
#include "number_input.h"

#include "ascii.h"
#include "utf8.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace input {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes the int that get() returns: EOF and bytes from 0x80 up equal none of the six, so a UTF-8
// character is never split.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<double> parse_number(std::string_view token) {
  if (token.empty() || token.size() > kMaxTokenLength) return std::nullopt;

  std::size_t i = 0;
  const bool negative = token[0] == '-';
  // from_chars takes no leading plus, so the sign is stepped over here and only a minus is put
  // back into the text.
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
      // Zeros before the first nonzero digit add nothing here: "123,4" gives 3, while "0,005"
      // gives -2, being 0.5 times 10^-2.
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

void TokenReader::detect_encoding() {
  // Set first, so that a stream without a mark is not examined again by the next get().
  encoding_ = Encoding::kBytes;
  // Reads only as far as a mark could go, and keeps what is not one.
  auto take = [this](std::size_t count) {
    while (pending_.size() < count) {
      const int c = std::getc(stream_);
      if (c == EOF) return false;
      pending_.push_back(static_cast<char>(c));
    }
    return true;
  };
  // take() counts from the stream's start, and a third byte is asked for only after EF BB. A
  // one-byte stream fails here, and its byte stays in pending_ for get().
  if (take(2) && pending_.compare(0, 2, "\xFF\xFE") == 0) {
    encoding_ = Encoding::kUtf16Little;
  } else if (pending_.size() == 2 && pending_.compare(0, 2, "\xFE\xFF") == 0) {
    encoding_ = Encoding::kUtf16Big;
  } else if (pending_.size() == 2 && pending_.compare(0, 2, "\xEF\xBB") == 0 && take(3) &&
             pending_[2] == '\xBF') {
    encoding_ = Encoding::kUtf8;
  } else {
    return;  // no mark: the bytes read are the text's
  }
  pending_.clear();
}

int TokenReader::get() {
  if (encoding_ == Encoding::kUnknown) detect_encoding();
  // Through unsigned char, so that a byte 0xFF is not mistaken for EOF.
  if (pending_at_ < pending_.size()) return static_cast<unsigned char>(pending_[pending_at_++]);
  pending_.clear();
  pending_at_ = 0;
  if (encoding_ != Encoding::kUtf16Little && encoding_ != Encoding::kUtf16Big) {
    return std::getc(stream_);
  }
  auto unit = [this]() -> long {
    const int first = std::getc(stream_);
    const int second = first == EOF ? EOF : std::getc(stream_);
    if (second == EOF) return -1;
    return encoding_ == Encoding::kUtf16Little ? (second << 8) | first : (first << 8) | second;
  };
  long code = unit();
  if (code < 0) return EOF;
  if (code >= 0xD800 && code < 0xDC00) {
    const long low = unit();
    if (low < 0) return EOF;
    // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    code =
        low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
  } else if (code >= 0xDC00 && code < 0xE000) {
    code = 0xFFFD;
  }
  // pending_ is empty at this point; the first byte goes out now and the rest wait for the next
  // calls.
  utf8::append(pending_, static_cast<char32_t>(code));
  return static_cast<unsigned char>(pending_[pending_at_++]);
}

TokenReader::Status TokenReader::next() {
  token_.clear();
  int c = get();
  while (c != EOF && is_space(c)) c = get();
  if (c == EOF) return Status::kEnd;
  bool too_long = false;
  while (c != EOF && !is_space(c)) {
    if (token_.size() < kMaxTokenLength) {
      token_.push_back(static_cast<char>(c));
    } else {
      // Reading goes on to the white space, so the tail of a long token is not taken for the next
      // one.
      too_long = true;
    }
    c = get();
  }
  if (too_long) {
    token_.clear();
    return Status::kTooLong;
  }
  return Status::kToken;
}

}  // namespace input
