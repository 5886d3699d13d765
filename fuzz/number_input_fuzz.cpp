// libFuzzer target: the number reader and the tokenizer on arbitrary bytes.
//
// Whatever the bytes, the reader gives a number or a refusal; a number is
// exactly what strtod reads from the whole token (comma taken as the point),
// and a refusal is never given to a plain decimal number strtod reads whole.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "number_input.h"

namespace {

bool plain_decimal(std::string_view token) {
  return std::all_of(token.begin(), token.end(), [](char c) {
    return c != '\0' && std::strchr("0123456789.,eE+-", c) != nullptr;
  });
}

void check_token(std::string_view token) {
  const std::optional<double> value = input::parse_number(token);
  std::string text(token);
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  char* end = nullptr;
  const double reference = std::strtod(text.c_str(), &end);
  const bool whole = !text.empty() && text.find('\0') == std::string::npos &&
                     end == text.c_str() + text.size() &&
                     !std::isspace(static_cast<unsigned char>(text[0]));
  if (value) {
    if (!whole) std::abort();  // accepted what strtod does not read whole
    if (std::isnan(reference) != std::isnan(*value)) std::abort();
    if (!std::isnan(reference) &&
        std::bit_cast<std::uint64_t>(reference) != std::bit_cast<std::uint64_t>(*value)) {
      std::abort();  // read as another double
    }
  } else if (whole && plain_decimal(token) && token.size() <= input::kMaxTokenLength &&
             std::count(token.begin(), token.end(), ',') +
                     std::count(token.begin(), token.end(), '.') <=
                 1) {
    std::abort();  // refused a plain number
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_token(bytes);

  // The same bytes as a typed stream: every token is bounded and white-space
  // free, and the reader always comes to the end.
  std::string copy(bytes);
  copy.push_back('\n');  // fmemopen refuses an empty buffer
  std::FILE* stream = fmemopen(copy.data(), copy.size(), "r");
  if (stream == nullptr) return 0;
  input::TokenReader reader(stream);
  std::size_t tokens = 0;
  for (;;) {
    const input::TokenReader::Status status = reader.next();
    if (status == input::TokenReader::Status::kEnd) break;
    if (++tokens > copy.size()) std::abort();
    const std::string& token = reader.token();
    if (token.size() > input::kMaxTokenLength) std::abort();
    if (status == input::TokenReader::Status::kToken) {
      if (token.empty()) std::abort();
      for (const char c : token) {
        if (std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0') std::abort();
      }
      check_token(token);
    }
  }
  (void)std::fclose(stream);  // a stream in memory: nothing to lose
  return 0;
}
