// Reading a trajectory table as the program writes it, row by row.
//
// CP1251 text; line 1 the title; every further line
// "В момент времени t=T координаты тела (X, Y)" with comma decimals, "inf",
// "-inf" or "nan"; LF or CR LF line ends.  A table that an editor saved
// again as UTF-8 (with or without a byte-order mark, with empty lines after
// the last row) reads the same.  Nothing but one block of the file is held,
// so a table of any size reads in constant memory.  Rows as the program
// writes them are read straight off the block; any other line goes the
// general way, with the same outcome.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decimal_format.h"
#include "table_format.h"

namespace plot {

struct Row {
  double t, x, y;
};

// The three numbers of a row as the table writes them.
struct RowText {
  std::string_view t, x, y;
};

// Where a row's numbers are in the bytes of the block that holds it.
struct TextAt {
  std::uint32_t t = 0, x = 0, y = 0;
  std::uint16_t t_size = 0, x_size = 0, y_size = 0;
  // The time is written just as the program writes the time's double
  // (five decimals, no leading zero, below 10^7): two rows of the same
  // double and plain times have the same time text.
  bool t_plain = false;
};

// Whether a time's text is plain (TextAt::t_plain), for its value.
bool plain_time(std::string_view text, double value);
// Where a row's numbers, `text`, are in the bytes from `base`, for the row
// `row` they were read as.
TextAt text_at(const RowText& text, const char* base, const Row& row);

class TableChunks;

// Rows parsed ahead: room for `capacity` of them.
struct ParsedRows {
  Row* rows = nullptr;
  TextAt* texts = nullptr;
  std::size_t capacity = 0;
};

// The rows as the program writes them, each with its line end, from the
// start of `size` bytes on, into `into` (at most its capacity): how many,
// up to the first line that is not such a row.  `end` gets where they end.
// A reader in fast reading takes each of them the same way.
std::size_t parse_rows_ahead(const char* data, std::size_t size, const ParsedRows& into,
                             std::size_t& end);

// One number of a table: [-]digits[,digits], inf, -inf, nan.
std::optional<double> parse_table_number(std::string_view text);

// A number exactly as the table writes it, [-]digits,ddddd with five
// decimals, whose digits D (without the comma) are below 2^53: D and 10^5
// are doubles, so D / 10^5 is the correctly rounded decimal.  None for every
// other text, which parse_table_number reads.
std::optional<double> parse_fixed5(std::string_view text);

// The words of a row around its numbers, in the table's encoding.
struct RowWords {
  std::string_view start;   // "В момент времени t="
  std::string_view middle;  // " координаты тела ("
};
// As the program writes them: CP1251.
RowWords cp1251_row_words();

// One row line (without its line end); `text`, when given, gets the
// numbers as written.  Rows whose numbers are as the program writes them go
// by parse_fixed5 straight off the line; any other line as by
// parse_row_general, with the same outcome.
std::optional<Row> parse_row(std::string_view line, RowText* text = nullptr,
                             const RowWords& words = cp1251_row_words());
// The same by the words and parse_table_number alone.
std::optional<Row> parse_row_general(std::string_view line, RowText* text = nullptr,
                                     const RowWords& words = cp1251_row_words());

class TableReader {
 public:
  // kUtf16: the file is UTF-16 text, which the reader does not read.
  enum class Status { kRow, kEnd, kBadFormat, kUtf16, kReadError };

  // Reads from an open stream, in blocks of `block_bytes` (at least
  // kMinBlockBytes); the title must be the expected one (UTF-8, as the
  // problems give it).
  TableReader(std::FILE* stream, std::string_view expected_title,
              std::size_t block_bytes = kBlockBytes);

  // The next row into row(); kEnd after the last; kBadFormat when the title
  // or a line is not of the table format (line() says which line).
  Status next();
  // The same from the lines already read only, into `status`: false when
  // they are used up before the next row or the end, and refill() must read
  // on.
  bool next_buffered(Status& status);
  // Reads the next block from the stream; the line not yet ended stays.
  void refill();
  // For rows handed on: the line not yet ended goes to the front of
  // `fresh`, which becomes the reader's buffer; `fresh` gets the old one,
  // and with it the bytes that row_text() of the rows before points into.
  // A buffer of any size will do: it is made the block's size.
  void take_buffer(std::vector<char>& fresh);
  // The start of the buffer that row_text() points into.
  [[nodiscard]] const char* buffer() const { return buffer_.data(); }

  // Done reading: its buffer's memory goes (row_text() with it).
  void release() { std::vector<char>().swap(buffer_); }

  // From now on refill() takes the stream's bytes from `chunks`, which
  // reads them, instead of reading them itself (null: itself again).
  void read_from(TableChunks* chunks) { chunks_ = chunks; }
  // The rows parsed ahead at the front of the buffer, where the reader
  // would read them just so: how many (0 where none are, or where they
  // would be read otherwise: before the title, after an empty line).
  [[nodiscard]] std::size_t parsed_ahead() const;
  // Takes those rows: `rows` and `texts` get them, swapped with the
  // buffers they came in (any buffers will do in their place), and the
  // reading goes on after them.  How many.
  std::size_t take_parsed(std::vector<Row>& rows, std::vector<TextAt>& texts);

  // No row the program writes is longer; a line without its end by then
  // is no row.
  static constexpr std::size_t kMaxLineLength = table::kMaxRowLength + 16;
  // The bytes of a block of the stream, as usual and at the least: each
  // holds every line a row can have.
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMinBlockBytes = 4 * kMaxLineLength;
  [[nodiscard]] std::size_t block_bytes() const { return block_bytes_; }
  [[nodiscard]] const Row& row() const { return row_; }
  // The numbers of the current row as written; valid until the next call.
  [[nodiscard]] const RowText& row_text() const { return row_text_; }
  // The bytes read from the stream so far.
  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }
  [[nodiscard]] std::uint64_t line() const { return line_; }
  // After kReadError: the system's errno of the read that failed.
  [[nodiscard]] int error_number() const { return error_number_; }

 private:
  enum class Line { kLine, kNeedMore, kNone };
  // The next line in the buffer without its line end; kNone at the end of
  // the stream or past the length of any row.
  Line buffered_line(std::string_view& line);
  // What a line is, into `status`: a row or the table's end; false for
  // the title and an empty line, after which the reading goes on.
  bool take_line(std::string_view text, Status& status);
  // The stream has no more lines.
  Status at_end();
  // refill() from chunks_.
  void refill_from_chunks();

  std::FILE* stream_;
  std::size_t block_bytes_;
  std::string expected_title_;       // CP1251
  std::string expected_utf8_title_;  // as an editor saves it again
  RowWords words_ = cp1251_row_words();
  std::uint64_t empty_line_ = 0;  // the first of the empty lines just read
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the unread part of buffer_
  std::size_t end_ = 0;
  bool eof_ = false;
  Row row_{0, 0, 0};
  RowText row_text_;
  std::uint64_t bytes_ = 0;
  std::uint64_t line_ = 0;
  bool title_read_ = false;
  bool failed_ = false;
  int error_number_ = 0;
  TableChunks* chunks_ = nullptr;
  bool chunk_read_failed_ = false;  // a chunk taken was read short by an error
  std::size_t parsed_ = 0;          // rows parsed ahead at the front of the buffer
  std::size_t parsed_end_ = 0;
  std::vector<Row>* parsed_rows_ = nullptr;  // the chunk's, where they are
  std::vector<TextAt>* parsed_texts_ = nullptr;
};

}  // namespace plot
