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
//
// A stream that starts with a byte-order mark, as Notepad saves a file, is
// read in the encoding the mark names: UTF-8 (the mark is skipped), UTF-16
// of either byte order (turned into UTF-8).
class TokenReader {
 public:
  enum class Status { kToken, kTooLong, kEnd };

  explicit TokenReader(std::FILE* stream) : stream_(stream) {}

  // Reads the next token into token().  kTooLong: a token longer than
  // kMaxTokenLength was skipped whole.  kEnd: the stream ended (or failed)
  // before any further token.
  Status next();
  [[nodiscard]] const std::string& token() const { return token_; }
  // Whether the tokens are UTF-8 by the stream's byte-order mark, rather
  // than in whatever encoding the console gives.
  [[nodiscard]] bool marked_utf8() const {
    return encoding_ == Encoding::kUtf8 || encoding_ == Encoding::kUtf16Little ||
           encoding_ == Encoding::kUtf16Big;
  }

 private:
  enum class Encoding { kUnknown, kBytes, kUtf8, kUtf16Little, kUtf16Big };

  // The next character's byte of the stream (UTF-8 where the stream is
  // UTF-16); EOF at its end.
  int get();
  // Reads the byte-order mark, if any, at the stream's start.
  void detect_encoding();

  std::FILE* stream_;
  std::string token_;
  Encoding encoding_ = Encoding::kUnknown;
  std::string pending_;  // bytes read ahead, or the rest of a character's UTF-8
  std::size_t pending_at_ = 0;
};

}  // namespace input
