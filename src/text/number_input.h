// Reading the numbers that the user types.
//
// Input is taken token by token (runs of characters between white space), so
// numbers typed ahead on one line serve the following questions.  A token is
// a number when all of it is one decimal number as C's strtod reads one, with
// either a point or a comma as the decimal separator.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace input {

// Tokens longer than this are not numbers anybody typed; they are skipped
// without being held in memory.
inline constexpr std::size_t kMaxTokenLength = 4096;

// The value of a token that is wholly one number:
//   [+|-] digits [(.|,) digits] [(e|E) [+|-] digits]   (at least one digit
//                                                       in the mantissa)
//   [+|-] inf | infinity | nan                         (any case)
// Values beyond the double range read as strtod reads them: plus or minus
// infinity above it, a signed zero below it.  Anything else: no value.
std::optional<double> parse_number(std::string_view token);

// Splits a stream into white-space separated tokens.
class TokenReader {
 public:
  enum class Status { kToken, kTooLong, kEnd };

  explicit TokenReader(std::FILE* stream) : stream_(stream) {}

  // Reads the next token into token().  kTooLong: a token longer than
  // kMaxTokenLength was skipped whole.  kEnd: the stream ended (or failed)
  // before any further token.
  Status next();
  [[nodiscard]] const std::string& token() const { return token_; }

 private:
  std::FILE* stream_;
  std::string token_;
};

}  // namespace input
