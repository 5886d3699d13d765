/*
 * Judges a student's table by running the right table past it row by row. load_table turns a file
 * into a table or a refusal, and check_table has tabulate feed the right rows to a Comparison,
 * which keeps the first difference and the largest deviation. A differing row decides the verdict
 * before the row counts do, and the form matters only when both agree. For a table that does not
 * match, recognise repeats the comparison with the variant of each known mistake that applies to
 * the problem, this time asking to stop at the first difference.
 */
#include "table_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "cp1251.h"
#include "decimal_format.h"
#include "table_format.h"

namespace check {
namespace {

// The most rows a table of the program has: as many as its file's size
// limit holds.
constexpr std::uint64_t kMostRows = table::kMaxFileBytes / table::kMinRowLength;

// A number as the program writes it, read back: the five decimals
// write_fixed5 rounds to, D / 10^5 correctly rounded, as a reader of the
// text gets it.  Where the rounding is not decided by one product (an exact
// tie, a value too large), from the text itself.
double printed(double value) {
  // For example, 1.234567 scales to about 123456.7, rounds to 123457 units and gives 1.23457.
  const double scaled = std::fabs(value) * 100000.0;
  if (scaled < 4503599627370496.0) {  // 2^52, and not a NaN
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // Below 2^52 every half is itself a double, so rounding the product can bring it onto a tie
    // but never across one. Any other fraction therefore shows the true side.
    if (fraction != 0.5) {
      const double units = fraction > 0.5 ? whole + 1 : whole;
      const double shown = units / 100000.0;
      // `units` came from the absolute value, so the sign is put back, even on a zero.
      return std::signbit(value) ? -shown : shown;
    }
  }
  char text[decimal::kMaxFixed5Length];
  char* const end = decimal::write_fixed5(text, value);
  return student_number(std::string_view(text, static_cast<std::size_t>(end - text)))
      .value_or(std::numeric_limits<double>::quiet_NaN());
}

// How far a written number is from the right one as printed: 0 for the
// same non-finite value, infinity for a different one.
double apart(double written, double right) {
  // NaN compares unequal even to itself, so it needs its own test before the subtraction.
  if (std::isnan(right) || std::isnan(written)) {
    return std::isnan(right) && std::isnan(written) ? 0 : std::numeric_limits<double>::infinity();
  }
  // Equal infinities are caught here, since subtracting them would give NaN.
  if (std::isinf(right) || std::isinf(written)) {
    return written == right ? 0 : std::numeric_limits<double>::infinity();
  }
  return std::fabs(written - right);
}

// Within a unit of the fifth decimal, with room for the rounding of the
// two decimal texts into doubles.
bool close(double distance, double right) {
  // For finite numbers, a distance of exactly one unit still matches: 1.23456 against 1.23457 may
  // come out a hair above 1e-5 in doubles. The second term grows with the number, as the spacing
  // of doubles does.
  return distance <= kUnit * (1 + 1e-9) + std::fabs(right) * 1e-15;
}

// The row as the program writes it, UTF-8, without its line end.
std::string program_row(double t, double x, double y) {
  char row[table::kMaxRowLength];
  char* const end = table::write_row(row, t, x, y);
  // write_row gives CP1251, while the student's row is kept in UTF-8; both must be in one encoding
  // to be shown side by side.
  std::string text = cp1251::to_utf8(std::string_view(row, static_cast<std::size_t>(end - row)));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The right rows against the student's: the first that differs, the
// largest deviation.
class Comparison final : public RowSink {
 public:
  // Keeps a reference to the table, which must outlive the comparison.
  Comparison(const StudentTable& table, bool stop_at_difference)
      : table_(table), stop_at_difference_(stop_at_difference) {}

  // Takes the right rows in order, pairing each with the student's row of the same index. It
  // returns false only when told to stop at a difference and this row differs or has no
  // counterpart.
  bool row(double t, double x, double y) override {
    const std::size_t i = rows_++;
    // A right row beyond the student's last is counted but not compared, so a short table shows in
    // the counts and not as a first difference.
    if (i >= table_.rows.size()) return !stop_at_difference_;
    const StudentRow& written = table_.rows[i];
    const double right[3] = {printed(t), printed(x), printed(y)};
    const double got[3] = {written.t, written.x, written.y};
    bool same = true;
    for (int k = 0; k < 3; ++k) {
      const double distance = apart(got[k], right[k]);
      if (!close(distance, right[k])) same = false;
      // A wrong time still makes the row differ, as `same` is already set.
      if (k == 0) continue;  // the deviation is in metres: the coordinates
      if (std::isinf(distance)) {
        if (!close(distance, right[k])) non_finite_ = true;
      } else if (distance > deviation_) {
        // Taken over all compared rows, so the largest deviation may lie far below the first
        // difference, or be within the tolerance.
        deviation_ = distance;
        deviation_t_ = right[0];
      }
    }
    if (!same && !first_difference_) {
      first_difference_ = i;
      // Kept unrounded: program_row does the rounding when it writes the row.
      first_expected_ = {t, x, y};
    }
    return same || !stop_at_difference_;
  }

  [[nodiscard]] std::uint64_t rows() const { return rows_; }
  [[nodiscard]] const std::optional<std::size_t>& first_difference() const {
    return first_difference_;
  }
  [[nodiscard]] trajectory::TimedPoint first_expected() const { return first_expected_; }
  [[nodiscard]] double deviation() const { return deviation_; }
  [[nodiscard]] double deviation_t() const { return deviation_t_; }
  [[nodiscard]] bool non_finite() const { return non_finite_; }

 private:
  const StudentTable& table_;
  bool stop_at_difference_;
  std::uint64_t rows_ = 0;
  std::optional<std::size_t> first_difference_;
  trajectory::TimedPoint first_expected_;
  double deviation_ = 0;
  double deviation_t_ = 0;
  bool non_finite_ = false;
};

// Whether the variant's table is the student's, row for row.
bool same_table(const StudentTable& table, const trajectory::Problem& problem, const Throw& a_throw,
                const Variant& variant) {
  Comparison comparison(table, true);
  // One row more than the student has is enough to tell a longer table; a limit of exactly the
  // student's count would make a longer one look equal.
  const std::uint64_t rows = tabulate(problem, a_throw, variant, comparison, table.rows.size() + 1);
  return !comparison.first_difference() && rows == table.rows.size();
}

std::vector<Mistake> recognise(const StudentTable& table, const trajectory::Problem& problem,
                               const Throw& a_throw) {
  std::vector<Mistake> found;
  for (const KnownMistake& known : known_mistakes()) {
    if (!known.applies(problem)) continue;
    // No break after a hit: several mistakes can give the same table for one throw.
    if (same_table(table, problem, a_throw, known.variant)) found.push_back(known.mistake);
  }
  return found;
}

TableVerdict not_a_table(NotATable why, std::uint64_t line = 0) {
  TableVerdict verdict;
  verdict.verdict = Verdict::kNotATable;
  verdict.why = why;
  verdict.line = line;
  return verdict;
}

}  // namespace

bool form_differs(const Form& form, int line_end_bytes) {
  // kMixed and kNone equal neither value, so such line ends always count as another form.
  const LineEnds own = line_end_bytes == 2 ? LineEnds::kCrLf : LineEnds::kLf;
  return form.encoding != Encoding::kCp1251 || form.line_ends != own || form.decimal_point ||
         form.no_title || form.title_words || form.row_words || form.spaces || form.empty_lines ||
         form.empty_line_at_end || form.no_last_line_end;
}

TableVerdict check_table(const StudentTable& table, const trajectory::Problem& problem,
                         const Throw& a_throw, int line_end_bytes) {
  TableVerdict verdict;
  verdict.form = table.form;
  // Does not stop at a difference, since the deviation needs every row both tables have.
  Comparison comparison(table, false);
  const std::uint64_t right_rows = tabulate(problem, a_throw, Variant{}, comparison, kMostRows);
  const std::uint64_t written_rows = table.rows.size();
  // Tested before the counts, so rows_apart stays 0 for a table that both differs and has another
  // length.
  if (comparison.first_difference()) {
    const StudentRow& row = table.rows[*comparison.first_difference()];
    const trajectory::TimedPoint right = comparison.first_expected();
    verdict.verdict = Verdict::kDiffers;
    verdict.line = row.line;
    verdict.expected_row = program_row(right.t, right.x, right.y);
    verdict.written_row = std::string(table.row_text(row));
    verdict.deviation = comparison.deviation();
    verdict.deviation_t = comparison.deviation_t();
    verdict.non_finite = comparison.non_finite();
  } else if (written_rows < right_rows) {
    verdict.verdict = Verdict::kFewerRows;
    verdict.rows_apart = right_rows - written_rows;
  } else if (written_rows > right_rows) {
    verdict.verdict = Verdict::kMoreRows;
    verdict.rows_apart = written_rows - right_rows;
  } else {
    verdict.verdict =
        form_differs(table.form, line_end_bytes) ? Verdict::kMatchesForm : Verdict::kMatches;
    // Returns before the known mistakes are tried, as each of them costs another tabulation.
    return verdict;
  }
  verdict.mistakes = recognise(table, problem, a_throw);
  return verdict;
}

LoadedTable load_table(const std::filesystem::path& file, const trajectory::Problem& problem) {
  LoadedTable loaded;
  std::string bytes;
  const platform::ReadResult read = platform::read_regular_file(file, kMaxStudentFileBytes, bytes);
  // Only kRead goes on to decoding; each other kind listed here returns with its refusal filled
  // in.
  switch (read.kind) {
    case platform::ReadKind::kRead:
      break;
    case platform::ReadKind::kMissing:
      loaded.refusal.verdict = Verdict::kNoFile;
      return loaded;
    case platform::ReadKind::kFolder:
      loaded.refusal = not_a_table(NotATable::kFolder);
      return loaded;
    case platform::ReadKind::kPipe:
      loaded.refusal = not_a_table(NotATable::kPipe);
      return loaded;
    case platform::ReadKind::kDevice:
      loaded.refusal = not_a_table(NotATable::kDevice);
      return loaded;
    case platform::ReadKind::kSocket:
      loaded.refusal = not_a_table(NotATable::kSocket);
      return loaded;
    case platform::ReadKind::kNotRegular:
      loaded.refusal = not_a_table(NotATable::kNotRegular);
      return loaded;
    case platform::ReadKind::kTooLarge:
      loaded.refusal = not_a_table(NotATable::kTooLarge);
      loaded.refusal.size = read.size;
      return loaded;
    case platform::ReadKind::kFailed:
      loaded.refusal = not_a_table(NotATable::kUnreadable);
      loaded.refusal.error_number = read.error_number;
      return loaded;
  }
  FileText text = decode_text(bytes);
  // The swap gives the memory back, where clear() could keep it: the raw bytes, up to 64 MiB, are
  // not needed beside the decoded text.
  std::string().swap(bytes);
  if (text.binary) {
    loaded.refusal = not_a_table(NotATable::kBinary, text.bad_line);
    return loaded;
  }
  ReadTable read_table = read_student_table(std::move(text), problem.title);
  if (!read_table.table) {
    loaded.refusal = read_table.not_rows.why == NotRows::Why::kNoRows
                         ? not_a_table(NotATable::kNoRows)
                         : not_a_table(NotATable::kBadLine, read_table.not_rows.line);
    return loaded;
  }
  loaded.table = std::move(read_table.table);
  return loaded;
}

TableVerdict check_file(const std::filesystem::path& file, const trajectory::Problem& problem,
                        const Throw& a_throw, int line_end_bytes) {
  const LoadedTable loaded = load_table(file, problem);
  // The refusal means something only without a table; with one it still holds its default,
  // kMatches.
  if (!loaded.table) return loaded.refusal;
  return check_table(*loaded.table, problem, a_throw, line_end_bytes);
}

}  // namespace check
