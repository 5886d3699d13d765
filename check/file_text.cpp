/*
 * Turns a file's raw bytes into UTF-8 by trying the byte-order marks first and the content second.
 * Unmarked bytes are UTF-8 only if they are valid and go beyond ASCII; otherwise they are read as
 * CP1251. The decoded text is then searched for control bytes, and a hit makes the file binary and
 * empties its text.
 */
#include "file_text.h"

#include "cp1251.h"
#include "utf8.h"

namespace check {
namespace {

// A byte no text file holds: the controls but tab, line feed, carriage
// return, form feed and the end-of-file mark of old editors (0x1A).
bool control_byte(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
         byte != 0x1A;
}

// The first control byte's line, 0 if none.
std::uint64_t control_line(std::string_view text) {
  std::uint64_t line = 1;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') ++line;
    if (control_byte(byte)) return line;
  }
  return 0;
}

bool valid_utf8(std::string_view text, bool& beyond_ascii) {
  beyond_ascii = false;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const utf8::Character c = utf8::next(text, i);
    // A length of 0 means no valid character starts here; going on would never advance `i`.
    if (c.length == 0) return false;
    beyond_ascii = true;
    i += c.length;
  }
  return true;
}

// UTF-16 after its mark into UTF-8; false where it is no UTF-16 (an odd
// length, a lone surrogate).
bool utf16_to_utf8(std::string_view bytes, bool big_endian, std::string& out) {
  // Whole units only, so `unit` can read `at + 1` without passing the end.
  if (bytes.size() % 2 != 0) return false;
  out.reserve(bytes.size() / 2 * 3 / 2);
  auto unit = [&](std::size_t at) {
    const auto a = static_cast<unsigned char>(bytes[at]);
    const auto b = static_cast<unsigned char>(bytes[at + 1]);
    return big_endian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t code_point = unit(i);
    if (code_point >= 0xD800 && code_point <= 0xDBFF) {
      if (i + 4 > bytes.size()) return false;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (code_point >= 0xDC00 && code_point <= 0xDFFF) {
      return false;
    }
    utf8::append(out, code_point);
  }
  return true;
}

}  // namespace

FileText decode_text(std::string_view bytes) {
  FileText text;
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const bool big = starts("\xFE\xFF");
    text.encoding = big ? Encoding::kUtf16Big : Encoding::kUtf16Little;
    if (!utf16_to_utf8(bytes.substr(2), big, text.utf8)) {
      text.binary = true;
      text.bad_line = 1;
      text.utf8.clear();
      return text;
    }
  } else if (starts("\xEF\xBB\xBF")) {
    text.encoding = Encoding::kUtf8Mark;
    text.utf8 = bytes.substr(3);
    bool beyond_ascii = false;
    // The encoding stays kUtf8Mark even when the rest has to be read as CP1251.
    if (!valid_utf8(text.utf8, beyond_ascii)) text.utf8 = cp1251::to_utf8(text.utf8);
  } else {
    bool beyond_ascii = false;
    if (valid_utf8(bytes, beyond_ascii) && beyond_ascii) {
      text.encoding = Encoding::kUtf8;
      text.utf8 = bytes;
    } else {
      text.encoding = Encoding::kCp1251;
      text.utf8 = cp1251::to_utf8(bytes);
    }
  }
  // Searched after decoding, since ASCII letters in UTF-16 carry zero bytes that would make any
  // such file binary.
  text.bad_line = control_line(text.utf8);
  text.binary = text.bad_line != 0;
  if (text.binary) text.utf8.clear();
  return text;
}

}  // namespace check
