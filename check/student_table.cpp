/*
 * Turns decoded text into rows of three numbers and a record of how its form departs from the
 * expected one. After a look at the first two non-blank lines, read_student_table goes through the
 * text line by line: line_numbers splits a line into numbers and the words around them,
 * number_length finding where a number ends and student_number giving its value. The words only
 * set flags in the form, so odd wording never rejects a row. A text is rejected when it has
 * nothing but blank lines, or when a later non-blank line lacks exactly three numbers.
 */
#include "student_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "table_format.h"

namespace check {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// A carriage return counts as a space, so a stray one makes the spaces differ, not the words.
bool space(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\r'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` must be given in lower case: only the text is lowered.
bool starts_word(std::string_view text, std::size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

// The length of the number at `at`, 0 if none starts there.
std::size_t number_length(std::string_view text, std::size_t at) {
  std::size_t i = at;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (starts_word(text, i, "inf") || starts_word(text, i, "nan")) {
    // A word such as "info" is no number.
    const bool word_goes_on =
        i + 3 < text.size() && lower(text[i + 3]) >= 'a' && lower(text[i + 3]) <= 'z';
    // The sign is part of the length: "-inf" gives 4.
    return word_goes_on ? 0 : i + 3 - at;
  }
  const std::size_t digits_from = i;
  while (i < text.size() && digit(text[i])) ++i;
  if (i == digits_from) return 0;
  // The separator belongs to the number only when a digit follows: "1,5" is one number, while "1,
  // 5" is two with a comma among the words.
  if (i + 1 < text.size() && (text[i] == ',' || text[i] == '.') && digit(text[i + 1])) {
    ++i;
    while (i < text.size() && digit(text[i])) ++i;
  }
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent is tried with a second index and kept only if it has a digit: "2e5" has length
    // 3, but "2em" gives just the "2".
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < text.size() && digit(text[j])) {
      while (j < text.size() && digit(text[j])) ++j;
      i = j;
    }
  }
  return i - at;
}

// The words without their spaces.
std::string without_spaces(std::string_view words) {
  std::string out;
  for (const char c : words) {
    if (!space(c)) out += c;
  }
  return out;
}

enum class Words { kSame, kSpaces, kOther };

Words compare_words(std::string_view written, std::string_view expected) {
  if (written == expected) return Words::kSame;
  // kSpaces means equal once all spaces are gone, as "x = " and "x=" are.
  return without_spaces(written) == without_spaces(expected) ? Words::kSpaces : Words::kOther;
}

bool blank(std::string_view line) { return std::ranges::all_of(line, space); }

}  // namespace

std::optional<double> student_number(std::string_view text) {
  // The number must fill the text: "5 " gives none.
  if (text.empty() || number_length(text, 0) != text.size()) return std::nullopt;
  std::size_t start = 0;
  bool negative = false;
  // from_chars takes no leading plus, so the sign is cut off here and put back at the end, which
  // also keeps "-0,0" a negative zero.
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    start = 1;
  }
  if (starts_word(text, start, "inf")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (starts_word(text, start, "nan")) return std::numeric_limits<double>::quiet_NaN();
  // from_chars reads a point: the comma swapped, in a buffer of the
  // stack for the numbers of every row.
  std::array<char, 64> buffer{};
  std::string long_text;
  const std::string_view digits = text.substr(start);
  char* first = buffer.data();
  if (digits.size() > buffer.size()) {
    long_text.assign(digits);
    first = long_text.data();
  } else {
    std::copy(digits.begin(), digits.end(), first);
  }
  char* const last = first + digits.size();
  std::replace(first, last, ',', '.');
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // On a range error from_chars still reports the number's end but leaves `value` untouched, so
  // this test comes first and the value is set below.
  if (end != last) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Past the range of the doubles: as strtod reads it.
    const std::string_view read(first, digits.size());
    const std::size_t e = read.find_first_of("eE");
    // Without an exponent, a non-zero digit before the point means too large; only zeros there
    // mean too small, and the result is 0.
    const bool overflow =
        e != std::string_view::npos
            ? e + 1 < read.size() && read[e + 1] != '-'
            : read.substr(0, read.find('.')).find_first_not_of('0') != std::string_view::npos;
    value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// The words are views into `line`, good only as long as its text lives.
std::optional<LineNumbers> line_numbers(std::string_view line) {
  LineNumbers numbers;
  int count = 0;
  std::size_t words_from = 0;
  for (std::size_t i = 0; i < line.size();) {
    // A number starts after no digit or letter of its own: "x1" is a name.
    const bool after_word =
        i > 0 && (digit(line[i - 1]) || (lower(line[i - 1]) >= 'a' && lower(line[i - 1]) <= 'z'));
    // After a digit no number starts, so the minus in "10-20" is skipped as a word and the second
    // number is 20, not -20.
    const std::size_t length = after_word ? 0 : number_length(line, i);
    if (length == 0) {
      ++i;
      continue;
    }
    if (count == 3) return std::nullopt;
    const std::string_view text = line.substr(i, length);
    const std::optional<double> value = student_number(text);
    if (!value) return std::nullopt;
    // Empty when the line begins with its number.
    numbers.words[count] = line.substr(words_from, i - words_from);
    numbers.values[count] = *value;
    if (text.find('.') != std::string_view::npos) numbers.decimal_point = true;
    ++count;
    i += length;
    words_from = i;
  }
  if (count != 3) return std::nullopt;
  numbers.words[3] = line.substr(words_from);
  return numbers;
}

ReadTable read_student_table(FileText text, std::string_view title) {
  ReadTable result;
  StudentTable table;
  table.text = std::move(text.utf8);
  table.form.encoding = text.encoding;
  // A view of the string in its new place; the rows' offsets, unlike this view, stay good when the
  // table is moved out at the end.
  const std::string_view all(table.text);
  if (!title.empty() && title.back() == '\n') title.remove_suffix(1);

  // The words of a row as the program writes them.
  const std::string_view expected_words[4] = {table::kRowStartText, table::kRowMiddleText,
                                              table::kRowSeparator, ")"};
  // A first line of three numbers is still the title when the line after
  // it is a row of other words ("Задача 1, v = 20 м/с, угол 45").
  const bool title_with_numbers = [&] {
    std::string_view first, second;
    for (std::size_t at = 0; at < all.size() && second.empty();) {
      std::size_t end = all.find('\n', at);
      if (end == std::string_view::npos) end = all.size();
      const std::string_view line = all.substr(at, end - at);
      at = end + 1;
      if (blank(line)) continue;
      (first.empty() ? first : second) = line;
    }
    const std::optional<LineNumbers> a = line_numbers(first);
    // With a single non-blank line `second` is empty and has no numbers, so that line is taken as
    // a row if it has three.
    const std::optional<LineNumbers> b = line_numbers(second);
    if (!a || !b) return false;
    // The example title reads as 1, 20 and 45, but its words differ from the next line's; two
    // ordinary rows have the same words and differ only in their numbers.
    for (int k = 0; k < 4; ++k) {
      if (without_spaces(a->words[k]) != without_spaces(b->words[k])) return true;
    }
    return false;
  }();
  std::uint64_t lf_ends = 0, crlf_ends = 0;
  std::uint64_t line_number = 0;
  bool title_seen = false;
  bool empty_pending = false;  // empty lines since the last row
  bool last_ended = true;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\n', at);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = all.size();
    std::string_view line = all.substr(at, end - at);
    const std::size_t line_at = at;
    // A line end at the very end of the text starts no further line, so it is not counted as an
    // empty one.
    at = ended ? end + 1 : end;
    ++line_number;
    last_ended = ended;
    if (ended) {
      if (!line.empty() && line.back() == '\r') {
        ++crlf_ends;
        line.remove_suffix(1);
      } else {
        ++lf_ends;
      }
    }
    if (blank(line)) {
      if (!line.empty()) table.form.spaces = true;
      // Which flag this sets depends on what follows: empty_lines if a title or row comes,
      // empty_line_at_end if nothing does.
      empty_pending = true;
      continue;
    }
    std::optional<LineNumbers> numbers = line_numbers(line);
    // Only the first non-blank line loses its numbers, and so goes down the title's path.
    if (title_with_numbers && !title_seen && table.rows.empty()) numbers.reset();
    if (!numbers) {
      // Just one line may be the title, and only before any row.
      if (title_seen || !table.rows.empty()) {
        result.not_rows = {.why = NotRows::Why::kBadLine, .line = line_number};
        return result;
      }
      title_seen = true;
      if (empty_pending) table.form.empty_lines = true;
      empty_pending = false;
      switch (compare_words(line, title)) {
        case Words::kSame:
          break;
        case Words::kSpaces:
          table.form.spaces = true;
          break;
        case Words::kOther:
          table.form.title_words = true;
          break;
      }
      continue;
    }
    if (empty_pending) table.form.empty_lines = true;
    empty_pending = false;
    if (!title_seen && table.rows.empty()) table.form.no_title = true;
    if (numbers->decimal_point) table.form.decimal_point = true;
    for (int k = 0; k < 4; ++k) {
      switch (compare_words(numbers->words[k], expected_words[k])) {
        case Words::kSame:
          break;
        case Words::kSpaces:
          table.form.spaces = true;
          break;
        case Words::kOther:
          table.form.row_words = true;
          break;
      }
    }
    table.rows.push_back({.t = numbers->values[0],
                          .x = numbers->values[1],
                          .y = numbers->values[2],
                          .line = line_number,
                          .text_at = line_at,
                          .text_size = line.size()});
  }
  if (table.rows.empty()) {
    // A title with no rows is still a table, one of zero rows; only a text without a title or a
    // row is refused here.
    if (!title_seen) {
      result.not_rows = {.why = NotRows::Why::kNoRows, .line = 0};
      return result;
    }
  }
  // Empty lines after the last row: the row of the last one seen was
  // followed only by them.
  if (empty_pending) table.form.empty_line_at_end = true;
  // The last row must reach the end of the text: after it, an unended line of spaces does not set
  // the flag.
  if (!last_ended && !table.rows.empty() &&
      table.rows.back().text_at + table.rows.back().text_size == all.size()) {
    table.form.no_last_line_end = true;
  }
  const std::uint64_t ends = lf_ends + crlf_ends;
  // No line end at all: the text is a single line.
  if (ends == 0) {
    table.form.line_ends = LineEnds::kNone;
  } else if (lf_ends != 0 && crlf_ends != 0) {
    table.form.line_ends = LineEnds::kMixed;
  } else {
    table.form.line_ends = crlf_ends != 0 ? LineEnds::kCrLf : LineEnds::kLf;
  }
  result.table = std::move(table);
  return result;
}

}  // namespace check
