// A text file as students and teachers save it, into UTF-8: CP1251 (what
// the program writes, and what Excel saves as "CSV"), UTF-8 with or
// without a byte-order mark, UTF-16 of either byte order with its mark.
// Bytes that no text has (zero bytes, most control bytes) make it binary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace check {

enum class Encoding { kCp1251, kUtf8, kUtf8Mark, kUtf16Little, kUtf16Big };

struct FileText {
  Encoding encoding = Encoding::kCp1251;
  bool binary = false;         // no text: `bad_line` is where the first such byte is
  std::uint64_t bad_line = 0;  // 1-based
  std::string utf8;            // the text, without a byte-order mark
};

// The file's bytes as text.  ASCII alone counts as CP1251, which it also
// is; bytes that are valid UTF-8 with at least one character beyond ASCII,
// as UTF-8.
FileText decode_text(std::string_view bytes);

}  // namespace check
