// A table as a student's program wrote it: its title, its rows of three
// numbers (time, x, y) with their lines, and how its form differs from the
// one the program writes (encoding, decimal point, line ends, the title's
// and the rows' words, spaces, empty lines).  Any words around the numbers
// are taken, since students' programs word their rows as they like.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_text.h"

namespace check {

enum class LineEnds { kLf, kCrLf, kMixed, kNone };

// How the table's form differs from the program's; all false, and the
// encoding CP1251 with the platform's line ends, for a table as written.
struct Form {
  Encoding encoding = Encoding::kCp1251;
  LineEnds line_ends = LineEnds::kLf;
  bool decimal_point = false;  // some number has a point for the comma
  bool no_title = false;       // the first line is already a row
  bool title_words = false;    // the title's words are other ones
  bool row_words = false;      // some row's words are other ones
  bool spaces = false;         // spaces differ, the words are the same
  bool empty_lines = false;    // empty lines before or among the rows
  bool empty_line_at_end = false;
  bool no_last_line_end = false;  // the last row has no line end
};

struct StudentRow {
  double t = 0, x = 0, y = 0;
  std::uint64_t line = 0;     // 1-based
  std::size_t text_at = 0;    // the line in StudentTable::text
  std::size_t text_size = 0;  // without its line end
};

struct StudentTable {
  std::string text;  // UTF-8
  Form form;
  std::vector<StudentRow> rows;

  [[nodiscard]] std::string_view row_text(const StudentRow& row) const {
    return std::string_view(text).substr(row.text_at, row.text_size);
  }
};

// Why text is no table.
struct NotRows {
  enum class Why { kNoRows, kBadLine } why = Why::kNoRows;
  std::uint64_t line = 0;  // kBadLine: the first line that is neither title nor row
};

// The three numbers of a line, and its words: the text before, between and
// after them; none where it has not exactly three.
struct LineNumbers {
  double values[3] = {0, 0, 0};
  std::string_view words[4];
  bool decimal_point = false;
};
std::optional<LineNumbers> line_numbers(std::string_view line);

// One number as a student's program may write it: [+-]digits[(.|,)digits]
// [(e|E)[+-]digits], inf, nan (any case, with a sign).
std::optional<double> student_number(std::string_view text);

// Reads decoded text as a table for the problem whose title (UTF-8, with its
// line break) is `title`.  Either the table, or why it is none.
struct ReadTable {
  std::optional<StudentTable> table;
  NotRows not_rows;
};
ReadTable read_student_table(FileText text, std::string_view title);

}  // namespace check
