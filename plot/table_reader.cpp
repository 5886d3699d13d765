#include "table_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "decimal_format.h"
#include "table_format.h"

namespace plot {
namespace {

// No row the program writes is longer than this.
constexpr std::size_t kMaxLineLength = table::kMaxRowLength + 16;
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

bool consume(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Takes the number up to `end` off the front of text; `written` gets it as
// written.
std::optional<double> take_number(std::string_view& text, std::string_view end,
                                  std::string_view& written) {
  const std::size_t at = text.find(end);
  if (at == std::string_view::npos) return std::nullopt;
  written = text.substr(0, at);
  const std::optional<double> value = parse_table_number(written);
  text.remove_prefix(at + end.size());
  return value;
}

}  // namespace

std::optional<double> parse_table_number(std::string_view text) {
  if (text == "inf") return std::numeric_limits<double>::infinity();
  if (text == "-inf") return -std::numeric_limits<double>::infinity();
  if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (text.size() > decimal::kMaxFixed5Length) return std::nullopt;

  // [-]digits[,digits], read as one integer and the count of decimals.
  const bool negative = !text.empty() && text[0] == '-';
  std::uint64_t digits_value = 0;
  int digit_count = 0;
  int decimals = -1;  // -1 until the comma
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (digit_count < 19) digits_value = digits_value * 10 + static_cast<unsigned>(c - '0');
      ++digit_count;
      if (decimals >= 0) ++decimals;
    } else if (c == ',' && decimals < 0 && digit_count > 0) {
      decimals = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digit_count == 0 || decimals == 0) return std::nullopt;

  // Up to 15 digits the integer is exact, and one division by a power of ten
  // gives the correctly rounded double of the decimal, as from_chars would.
  if (digit_count <= 15) {
    constexpr std::array<double, 16> kPowers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(digits_value) /
                         kPowers[static_cast<std::size_t>(std::max(decimals, 0))];
    return negative ? -value : value;
  }
  std::array<char, decimal::kMaxFixed5Length> number{};
  std::copy(text.begin(), text.end(), number.begin());
  std::replace(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(text.size()), ',', '.');
  double value = 0;
  const char* const end = number.data() + text.size();
  const auto result = std::from_chars(number.data(), end, value);
  if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
  return value;
}

RowWords cp1251_row_words() { return {table::kRowStart.view(), table::kRowMiddle.view()}; }

std::optional<Row> parse_row(std::string_view line, RowText* text, const RowWords& words) {
  RowText written;
  if (!consume(line, words.start)) return std::nullopt;
  const auto t = take_number(line, words.middle, written.t);
  if (!t) return std::nullopt;
  const auto x = take_number(line, table::kRowSeparator, written.x);
  if (!x) return std::nullopt;
  if (line.empty() || line.back() != ')') return std::nullopt;
  line.remove_suffix(1);
  written.y = line;
  const auto y = parse_table_number(line);
  if (!y) return std::nullopt;
  if (text != nullptr) *text = written;
  return Row{*t, *x, *y};
}

TableReader::TableReader(std::FILE* stream, std::string_view expected_title)
    : stream_(stream),
      expected_title_(table::title_bytes(expected_title)),
      expected_utf8_title_(expected_title),
      buffer_(kBlockBytes) {
  // The titles as written, without their line break.
  for (std::string* title : {&expected_title_, &expected_utf8_title_}) {
    if (!title->empty() && title->back() == '\n') title->pop_back();
  }
}

bool TableReader::read_line(std::string_view& line) {
  for (;;) {
    const char* const data = buffer_.data();
    const void* const found = std::memchr(data + begin_, '\n', end_ - begin_);
    if (found != nullptr || (eof_ && begin_ < end_)) {
      const std::size_t stop =
          found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
                           : end_;
      line = std::string_view(data + begin_, stop - begin_);
      begin_ = found != nullptr ? stop + 1 : end_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_;
      return true;
    }
    if (eof_) return false;
    if (end_ - begin_ > kMaxLineLength) {
      // No line end within any length a row can have: not a table.
      failed_ = true;
      ++line_;
      return false;
    }
    // Keep the partial line, and fill the rest of the block.
    std::memmove(buffer_.data(), data + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    errno = 0;
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, stream_);
    if (got < buffer_.size() - end_ && std::ferror(stream_) && error_number_ == 0) {
      error_number_ = errno;
    }
    end_ += got;
    bytes_ += got;
    if (got == 0) eof_ = true;
  }
}

TableReader::Status TableReader::next() {
  std::string_view text;
  if (!title_read_) {
    title_read_ = true;
    if (!read_line(text)) return std::ferror(stream_) ? Status::kReadError : Status::kBadFormat;
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") return Status::kUtf16;
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    const std::string_view unmarked =
        text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? text.substr(kUtf8Mark.size()) : text;
    if (text == expected_title_) {
      words_ = cp1251_row_words();
    } else if (unmarked == expected_utf8_title_) {
      words_ = {table::kRowStartText, table::kRowMiddleText};
    } else {
      return Status::kBadFormat;
    }
  }
  // Empty lines may follow the last row, as an editor leaves them; not a row.
  for (;;) {
    if (!read_line(text)) {
      if (std::ferror(stream_)) return Status::kReadError;
      return failed_ ? Status::kBadFormat : Status::kEnd;
    }
    if (!text.empty()) break;
    if (empty_line_ == 0) empty_line_ = line_;
  }
  if (empty_line_ != 0) {
    line_ = empty_line_;  // a row after an empty line: the empty line is what is wrong
    return Status::kBadFormat;
  }
  const std::optional<Row> parsed = parse_row(text, &row_text_, words_);
  if (!parsed) return Status::kBadFormat;
  row_ = *parsed;
  return Status::kRow;
}

}  // namespace plot
