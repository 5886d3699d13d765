#include "table_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "decimal_format.h"
#include "table_chunks.h"
#include "table_format.h"

namespace plot {
namespace {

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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 2^53: below it every integer is a double.
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

// The number as the table writes it from `p` on (see parse_fixed5): the end
// of its text, or null where it is not of that form.  Nothing past `end` is
// read.
inline const char* take_fixed5(const char* p, const char* end, double& value) {
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const char* const digits = p;
  std::uint64_t whole = 0;
  while (p != end) {
    const auto digit = static_cast<unsigned char>(*p - '0');
    if (digit > 9) break;
    whole = whole * 10 + digit;
    if (++p - digits > 16) return nullptr;  // far too large: the general path
  }
  if (p == digits || end - p < 6 || *p != ',') return nullptr;
  const auto d1 = static_cast<unsigned char>(p[1] - '0');
  const auto d2 = static_cast<unsigned char>(p[2] - '0');
  const auto d3 = static_cast<unsigned char>(p[3] - '0');
  const auto d4 = static_cast<unsigned char>(p[4] - '0');
  const auto d5 = static_cast<unsigned char>(p[5] - '0');
  if (d1 > 9 || d2 > 9 || d3 > 9 || d4 > 9 || d5 > 9) return nullptr;
  p += 6;
  if (p != end && is_digit(*p)) return nullptr;         // more than five decimals
  if (whole > kExactIntegers / 100000) return nullptr;  // units 2^53 or more
  const unsigned fraction = d1 * 10000U + d2 * 1000U + d3 * 100U + d4 * 10U + d5;
  const std::uint64_t units = whole * 100000 + fraction;
  if (units >= kExactIntegers) return nullptr;
  // Both operands are exact, so the quotient is the decimal correctly rounded.
  const double magnitude = static_cast<double>(units) / 100000.0;
  value = negative ? -magnitude : magnitude;
  return p;
}

// Below this, a time of five decimals is its double written back exactly.
constexpr double kPlainTimes = 1e7;

// Where at least this many bytes follow the start of a row, the row, the
// line end after it and eight bytes more lie within them, or it is no row
// of the fast path: it is read without looking for the end of the bytes.
constexpr std::size_t kRoomyRow = table::kMaxRowLength + 16;

// The number as take_fixed5 takes it, where the bytes surely go on past
// it (kRoomyRow from the row's start): the five decimals and the byte
// after them looked at eight bytes at a time, on a little-endian machine.
inline const char* take_fixed5_roomy(const char* p, double& value) {
  const bool negative = *p == '-';
  if (negative) ++p;
  const char* const digits = p;
  std::uint64_t whole = 0;
  for (;;) {
    const auto digit = static_cast<unsigned char>(*p - '0');
    if (digit > 9) break;
    whole = whole * 10 + digit;
    if (++p - digits > 16) return nullptr;  // far too large: the general path
  }
  if (p == digits || *p != ',') return nullptr;
  std::uint64_t bytes = 0;  // ",ddddd" and the two bytes after
  std::memcpy(&bytes, p, 8);
  // Bytes 1 to 5 are digits: their high half is 3, and adding 6 keeps it.
  constexpr std::uint64_t kDecimals = 0x0000FFFFFFFFFF00ULL;
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL & kDecimals;
  constexpr std::uint64_t kThrees = 0x3030303030303030ULL & kDecimals;
  if ((bytes & kHigh) != kThrees || ((bytes + 0x0606060606060606ULL) & kHigh) != kThrees) {
    return nullptr;
  }
  if (static_cast<unsigned char>(p[6] - '0') <= 9) return nullptr;  // more than five decimals
  if (whole > kExactIntegers / 100000) return nullptr;              // units 2^53 or more
  // The five digits as "000ddddd", the first digit in the lowest byte, and
  // the eight digits' value two, four, eight at a time.
  std::uint64_t v = ((bytes ^ 0x3030303030303030ULL) & kDecimals) << 16;
  v = (v * 10) + (v >> 8);
  v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  const std::uint64_t units = whole * 100000 + (v & 0xFFFFFFFFULL);
  if (units >= kExactIntegers) return nullptr;
  // Both operands are exact, so the quotient is the decimal correctly rounded.
  const double magnitude = static_cast<double>(units) / 100000.0;
  value = negative ? -magnitude : magnitude;
  return p + 6;
}

// A row as parse_row_with<KnownWords> reads it, where kRoomyRow bytes
// follow its start; with its line end ("\n" or "\r\n"): the start of the
// next line, or null.  `at` gets where its numbers are from `base`.
inline const char* take_roomy_row(const char* p, const char* base, Row& row, TextAt& at) {
  constexpr std::size_t kStart = table::kRowStart.size;
  constexpr std::size_t kMiddle = table::kRowMiddle.size;
  if (std::memcmp(p, table::kRowStart.bytes.data(), kStart) != 0) return nullptr;
  const char* const t = p + kStart;
  if ((p = take_fixed5_roomy(t, row.t)) == nullptr) return nullptr;
  const char* const t_end = p;
  if (std::memcmp(p, table::kRowMiddle.bytes.data(), kMiddle) != 0) return nullptr;
  const char* const x = p + kMiddle;
  if ((p = take_fixed5_roomy(x, row.x)) == nullptr) return nullptr;
  const char* const x_end = p;
  if (p[0] != ',' || p[1] != ' ') return nullptr;
  const char* const y = p + 2;
  if ((p = take_fixed5_roomy(y, row.y)) == nullptr) return nullptr;
  if (*p != ')') return nullptr;
  const char* const y_end = p;
  ++p;
  if (*p == '\r') ++p;
  if (*p != '\n') return nullptr;
  const char* const t_digits = t + (*t == '-' ? 1 : 0);
  at = {static_cast<std::uint32_t>(t - base),
        static_cast<std::uint32_t>(x - base),
        static_cast<std::uint32_t>(y - base),
        static_cast<std::uint16_t>(t_end - t),
        static_cast<std::uint16_t>(x_end - x),
        static_cast<std::uint16_t>(y_end - y),
        (t_digits[0] != '0' || t_digits[1] == ',') && std::fabs(row.t) < kPlainTimes};
  return p + 1;
}

// Whether the n bytes at a and at b are the same, n >= 8, eight at a time.
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
  std::uint64_t difference = 0;
  std::uint64_t u = 0;
  std::uint64_t v = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&u, a + i, 8);
    std::memcpy(&v, b + i, 8);
    difference |= u ^ v;
  }
  if (i < n) {
    std::memcpy(&u, a + n - 8, 8);
    std::memcpy(&v, b + n - 8, 8);
    difference |= u ^ v;
  }
  return difference == 0;
}

inline bool take_words(const char*& p, const char* end, std::string_view words) {
  const std::size_t n = words.size();
  if (static_cast<std::size_t>(end - p) < n) return false;
  if (n >= 8 ? !same_bytes(p, words.data(), n) : std::memcmp(p, words.data(), n) != 0) {
    return false;
  }
  p += n;
  return true;
}

// The words of the program's own rows, CP1251, whose lengths the compiler
// knows: compared in a few loads rather than a loop.
template <const auto& kWords>
inline bool take_known_words(const char*& p, const char* end) {
  constexpr std::size_t n = kWords.size;
  if (static_cast<std::size_t>(end - p) < n) return false;
  if (std::memcmp(p, kWords.bytes.data(), n) != 0) return false;
  p += n;
  return true;
}

// The words as the reader met them: the program's CP1251 ones, or those of
// a table saved again as UTF-8.
struct KnownWords {
  static bool start(const char*& p, const char* end, const RowWords& /*words*/) {
    return take_known_words<table::kRowStart>(p, end);
  }
  static bool middle(const char*& p, const char* end, const RowWords& /*words*/) {
    return take_known_words<table::kRowMiddle>(p, end);
  }
};
struct GivenWords {
  static bool start(const char*& p, const char* end, const RowWords& words) {
    return take_words(p, end, words.start);
  }
  static bool middle(const char*& p, const char* end, const RowWords& words) {
    return take_words(p, end, words.middle);
  }
};

// The row as the program writes it, from `p` on in one sweep, into `row`:
// the end of its closing parenthesis; null for anything else.  Nothing past
// `end` is read.
template <class Words>
const char* parse_row_with(const char* p, const char* end, Row& row, RowText* text,
                           const RowWords& words) {
  if (!Words::start(p, end, words)) return nullptr;
  const char* const t = p;
  if ((p = take_fixed5(p, end, row.t)) == nullptr) return nullptr;
  const char* const t_end = p;
  if (!Words::middle(p, end, words)) return nullptr;
  const char* const x = p;
  if ((p = take_fixed5(p, end, row.x)) == nullptr) return nullptr;
  const char* const x_end = p;
  if (end - p < 2 || p[0] != ',' || p[1] != ' ') return nullptr;  // ", "
  p += 2;
  const char* const y = p;
  if ((p = take_fixed5(p, end, row.y)) == nullptr) return nullptr;
  if (p == end || *p != ')') return nullptr;
  if (text != nullptr) {
    auto view = [](const char* from, const char* to) {
      return std::string_view(from, static_cast<std::size_t>(to - from));
    };
    *text = {view(t, t_end), view(x, x_end), view(y, p)};
  }
  return p + 1;
}

const char* parse_written_row(const char* p, const char* end, Row& row, RowText* text,
                              const RowWords& words) {
  const bool known = words.start.data() == table::kRowStart.bytes.data() &&
                     words.middle.data() == table::kRowMiddle.bytes.data();
  return known ? parse_row_with<KnownWords>(p, end, row, text, words)
               : parse_row_with<GivenWords>(p, end, row, text, words);
}

// A row line into `row`, by the fast path where it can be; false where the
// line is no row.
bool read_row(std::string_view line, Row& row, RowText* text, const RowWords& words) {
  const char* const end = line.data() + line.size();
  if (parse_written_row(line.data(), end, row, text, words) == end) return true;
  const std::optional<Row> general = parse_row_general(line, text, words);
  if (general) row = *general;
  return general.has_value();
}

}  // namespace

bool plain_time(std::string_view text, double value) {
  if (!(std::fabs(value) < kPlainTimes) || !parse_fixed5(text)) return false;
  const std::string_view digits = text.substr(text.front() == '-' ? 1 : 0);
  return digits[0] != '0' || digits[1] == ',';
}

TextAt text_at(const RowText& text, const char* base, const Row& row) {
  auto at = [base](std::string_view number) {
    return static_cast<std::uint32_t>(number.data() - base);
  };
  return {at(text.t),
          at(text.x),
          at(text.y),
          static_cast<std::uint16_t>(text.t.size()),
          static_cast<std::uint16_t>(text.x.size()),
          static_cast<std::uint16_t>(text.y.size()),
          plain_time(text.t, row.t)};
}

std::optional<double> parse_fixed5(std::string_view text) {
  double value = 0;
  const char* const end = text.data() + text.size();
  if (take_fixed5(text.data(), end, value) != end) return std::nullopt;
  return value;
}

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

std::size_t parse_rows_ahead(const char* data, std::size_t size, const ParsedRows& into,
                             std::size_t& end) {
  const RowWords words = cp1251_row_words();
  const char* const stop = data + size;
  const char* p = data;
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Rows far from the end, without looking for it.
    while (n < into.capacity && static_cast<std::size_t>(stop - p) >= kRoomyRow) {
      const char* const next = take_roomy_row(p, data, into.rows[n], into.texts[n]);
      if (next == nullptr) break;
      ++n;
      p = next;
    }
  }
  RowText text;
  while (n < into.capacity) {
    // As next_buffered() takes a row in fast reading.
    const char* q = parse_row_with<KnownWords>(p, stop, into.rows[n], &text, words);
    if (q != nullptr && q != stop && *q == '\r') ++q;
    if (q == nullptr || q == stop || *q != '\n') break;
    into.texts[n] = text_at(text, data, into.rows[n]);
    ++n;
    p = q + 1;
  }
  end = static_cast<std::size_t>(p - data);
  return n;
}

RowWords cp1251_row_words() { return {table::kRowStart.view(), table::kRowMiddle.view()}; }

std::optional<Row> parse_row(std::string_view line, RowText* text, const RowWords& words) {
  Row row{0, 0, 0};
  if (!read_row(line, row, text, words)) return std::nullopt;
  return row;
}

std::optional<Row> parse_row_general(std::string_view line, RowText* text, const RowWords& words) {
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

TableReader::TableReader(std::FILE* stream, std::string_view expected_title,
                         std::size_t block_bytes)
    : stream_(stream),
      block_bytes_(std::max(block_bytes, kMinBlockBytes)),
      expected_title_(table::title_bytes(expected_title)),
      expected_utf8_title_(expected_title),
      buffer_(block_bytes_) {
  // The titles as written, without their line break.
  for (std::string* title : {&expected_title_, &expected_utf8_title_}) {
    if (!title->empty() && title->back() == '\n') title->pop_back();
  }
}

TableReader::Line TableReader::buffered_line(std::string_view& line) {
  if (failed_) return Line::kNone;
  const char* const data = buffer_.data();
  const void* const found = std::memchr(data + begin_, '\n', end_ - begin_);
  if (found != nullptr || (eof_ && begin_ < end_)) {
    const std::size_t stop =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end_;
    line = std::string_view(data + begin_, stop - begin_);
    begin_ = found != nullptr ? stop + 1 : end_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_;
    return Line::kLine;
  }
  if (eof_) return Line::kNone;
  if (end_ - begin_ > kMaxLineLength) {
    // No line end within any length a row can have: not a table.
    failed_ = true;
    ++line_;
    return Line::kNone;
  }
  return Line::kNeedMore;
}

void TableReader::take_buffer(std::vector<char>& fresh) {
  parsed_ = 0;
  const std::size_t kept = end_ - begin_;
  if (fresh.size() != block_bytes_) fresh.resize(block_bytes_);
  std::memcpy(fresh.data(), buffer_.data() + begin_, kept);
  buffer_.swap(fresh);
  end_ = kept;
  begin_ = 0;
}

void TableReader::refill() {
  parsed_ = 0;
  if (chunks_ != nullptr) {
    refill_from_chunks();
    return;
  }
  // Keep the partial line, and fill the rest of the block.
  const std::size_t kept = end_ - begin_;
  if (begin_ != 0) std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
  end_ = kept;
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

void TableReader::refill_from_chunks() {
  const std::size_t kept = end_ - begin_;
  TableChunks::Chunk& chunk = chunks_->next();
  bytes_ += chunk.read;
  if (chunk.read_failed && error_number_ == 0) error_number_ = chunk.error_number;
  chunk_read_failed_ = chunk_read_failed_ || chunk.read_failed;
  if (kept == 0 && chunk.size != 0) {
    // The usual case: the chunk starts with a line, and its rows parsed
    // ahead are the reader's.  The buffer given up goes to be read into.
    buffer_.swap(chunk.bytes);
    begin_ = 0;
    end_ = chunk.size;
    parsed_ = chunk.parsed;
    parsed_end_ = chunk.parsed_end;
    parsed_rows_ = &chunk.rows;
    parsed_texts_ = &chunk.texts;
    return;
  }
  // The line not yet ended goes on in the chunk (or the stream has ended).
  if (begin_ != 0) std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
  if (buffer_.size() < kept + chunk.size) buffer_.resize(kept + chunk.size);
  if (chunk.size != 0) std::memcpy(buffer_.data() + kept, chunk.bytes.data(), chunk.size);
  begin_ = 0;
  end_ = kept + chunk.size;
  if (chunk.size == 0) eof_ = true;
}

std::size_t TableReader::parsed_ahead() const {
  const bool fast = title_read_ && empty_line_ == 0 && !failed_ &&
                    words_.start.data() == table::kRowStart.bytes.data() &&
                    words_.middle.data() == table::kRowMiddle.bytes.data();
  return fast && begin_ == 0 ? parsed_ : 0;
}

std::size_t TableReader::take_parsed(std::vector<Row>& rows, std::vector<TextAt>& texts) {
  const std::size_t n = parsed_ahead();
  if (n == 0) return 0;
  rows.swap(*parsed_rows_);
  texts.swap(*parsed_texts_);
  parsed_ = 0;
  begin_ = parsed_end_;
  line_ += n;
  row_ = rows[n - 1];
  const TextAt& at = texts[n - 1];
  const char* const data = buffer_.data();
  row_text_ = {std::string_view(data + at.t, at.t_size), std::string_view(data + at.x, at.x_size),
               std::string_view(data + at.y, at.y_size)};
  return n;
}

TableReader::Status TableReader::at_end() {
  // Read from chunks, the stream's error may come from a read further on:
  // what counts is a failure in what was read so far, as when reading
  // the stream itself.
  const bool read_failed = chunks_ != nullptr ? chunk_read_failed_ : std::ferror(stream_) != 0;
  if (!title_read_) {
    title_read_ = true;
    return read_failed ? Status::kReadError : Status::kBadFormat;
  }
  if (read_failed) return Status::kReadError;
  return failed_ ? Status::kBadFormat : Status::kEnd;
}

bool TableReader::take_line(std::string_view text, Status& status) {
  if (!title_read_) {
    title_read_ = true;
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
      status = Status::kUtf16;
      return true;
    }
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    const std::string_view unmarked =
        text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? text.substr(kUtf8Mark.size()) : text;
    if (text == expected_title_) {
      words_ = cp1251_row_words();
    } else if (unmarked == expected_utf8_title_) {
      words_ = {table::kRowStartText, table::kRowMiddleText};
    } else {
      status = Status::kBadFormat;
      return true;
    }
    return false;
  }
  // Empty lines may follow the last row, as an editor leaves them; not a row.
  if (text.empty()) {
    if (empty_line_ == 0) empty_line_ = line_;
    return false;
  }
  if (empty_line_ != 0) {
    line_ = empty_line_;  // a row after an empty line: the empty line is what is wrong
    status = Status::kBadFormat;
    return true;
  }
  status = read_row(text, row_, &row_text_, words_) ? Status::kRow : Status::kBadFormat;
  return true;
}

bool TableReader::next_buffered(Status& status) {
  if (title_read_ && empty_line_ == 0 && !failed_) {
    // A row as the program writes it holds no line end: the first after it
    // ends its line, which is a row, as the general way below would find.
    const char* const data = buffer_.data();
    const char* const end = data + end_;
    const char* stop = parse_written_row(data + begin_, end, row_, &row_text_, words_);
    if (stop != nullptr && stop != end && *stop == '\r') ++stop;
    if (stop != nullptr && stop != end && *stop == '\n') {
      begin_ = static_cast<std::size_t>(stop + 1 - data);
      ++line_;
      status = Status::kRow;
      return true;
    }
  }
  for (;;) {
    std::string_view text;
    switch (buffered_line(text)) {
      case Line::kNeedMore:
        return false;
      case Line::kNone:
        status = at_end();
        return true;
      case Line::kLine:
        break;
    }
    if (take_line(text, status)) return true;
  }
}

TableReader::Status TableReader::next() {
  Status status = Status::kRow;
  while (!next_buffered(status)) refill();
  return status;
}

}  // namespace plot
