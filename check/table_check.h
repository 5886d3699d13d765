// One student's table held against the right one, by value: the verdict,
// where and how far it differs, and the mistake, where one is recognised.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "expected_table.h"
#include "mistakes.h"
#include "platform.h"
#include "student_table.h"
#include "trajectory_problems.h"

namespace check {

// No table file a student's program writes for this lab is near this size
// (a million rows); a file larger is refused unread.
inline constexpr std::uint64_t kMaxStudentFileBytes = std::uint64_t{64} << 20;

// A number matches when it is within one unit of the fifth decimal of the
// right table's number as the program writes it.
inline constexpr double kUnit = 1e-5;

enum class Verdict {
  kMatches,      // the same rows, as the program writes them
  kMatchesForm,  // the same numbers, in another form
  kDiffers,      // a row differs by more than a unit of the fifth decimal
  kFewerRows,    // the rows agree, but the table stops early
  kMoreRows,     // the rows agree, but the table stops late
  kNoFile,       // no such file
  kNotATable,    // a file that is no table
};

// Why a file is no table.
enum class NotATable {
  kFolder,
  kPipe,
  kDevice,
  kSocket,
  kNotRegular,
  kTooLarge,
  kUnreadable,  // the system refused: error_number
  kBinary,      // bytes that no text has, from `line` on
  kNoRows,      // an empty file
  kBadLine,     // `line` is neither the title nor a row of three numbers
};

struct TableVerdict {
  Verdict verdict = Verdict::kMatches;
  Form form;  // kMatches, kMatchesForm
  // kDiffers: the first row that differs (its line in the file, the right
  // row as the program writes it, the row as written, both UTF-8), and the
  // largest difference of a coordinate over the rows both have, with the
  // time of its row; `non_finite` where a number that is not finite
  // differs (then `deviation` is of the finite ones).
  std::uint64_t line = 0;
  std::string expected_row;
  std::string written_row;
  double deviation = 0;
  double deviation_t = 0;
  bool non_finite = false;
  // kFewerRows, kMoreRows: by how many rows.
  std::uint64_t rows_apart = 0;
  // kNotATable:
  NotATable why = NotATable::kBadLine;
  int error_number = 0;
  std::uint64_t size = 0;  // kTooLarge
  // Any verdict but the first two, kNoFile and kNotATable: the mistakes
  // whose table is the student's (more than one where their tables are the
  // same for this throw).
  std::vector<Mistake> mistakes;
};

// Whether the verdict is a match by value.
constexpr bool matched(Verdict verdict) {
  return verdict == Verdict::kMatches || verdict == Verdict::kMatchesForm;
}

// Whether the form differs from the one the program writes, whose line
// ends are `line_end_bytes` (1: LF, 2: CR LF).
bool form_differs(const Form& form, int line_end_bytes);

// Holds the student's table against the right table of the problem for the
// throw.
TableVerdict check_table(const StudentTable& table, const trajectory::Problem& problem,
                         const Throw& a_throw, int line_end_bytes);

// A table file read and decoded, or the verdict that it is none (kNoFile,
// kNotATable).
struct LoadedTable {
  std::optional<StudentTable> table;
  TableVerdict refusal;
};
LoadedTable load_table(const std::filesystem::path& file, const trajectory::Problem& problem);

// The same from the file: read (refused unless a regular file of at most
// kMaxStudentFileBytes), decoded, then held against the right table.
TableVerdict check_file(const std::filesystem::path& file, const trajectory::Problem& problem,
                        const Throw& a_throw, int line_end_bytes);

}  // namespace check
