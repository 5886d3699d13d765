/*
 * Copies a token into a quoted text one character at a time, until it ends or kShownCharacters are
 * shown. Each step escapes a control byte, or else decodes by the source's encoding and escapes
 * what does not decode.
 */
#include "quoting.h"

#include "catalogue.h"
#include "cp1251.h"
#include "utf8.h"

namespace quoting {

std::string quoted(std::string_view token, Source source) {
  std::string text(texts::kOpenQuote);
  auto escape = [&text](unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    text += "\\x";
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  };
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < token.size() && shown < kShownCharacters) {
    const auto lead = static_cast<unsigned char>(token[i]);
    // Counts characters of the token, not of the output: an escaped byte is one, though \x1B takes
    // four places.
    ++shown;
    if (lead < 0x20 || lead == 0x7F) {
      escape(lead);
      ++i;
      continue;
    }
    if (source == Source::kCp1251) {
      const char32_t code_point = cp1251::decode(lead);
      if (code_point == 0) {
        escape(lead);  // the one byte CP1251 leaves unassigned
      } else {
        utf8::append(text, code_point);
      }
      ++i;
      continue;
    }
    const utf8::Character c = utf8::next(token, i);
    if (c.length == 0) {
      escape(lead);
      // Only one byte is passed over, so decoding can pick up again at the very next one.
      ++i;
      continue;
    }
    // The C1 control characters would act on the console rather than show.
    if (c.code_point >= 0x80 && c.code_point < 0xA0) {
      text += '?';
    } else {
      text += token.substr(i, c.length);
    }
    i += c.length;
  }
  if (i < token.size()) text += texts::kEllipsis;
  text += texts::kCloseQuote;
  return text;
}

}  // namespace quoting
