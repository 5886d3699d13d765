// What the program says: the one place that turns outcomes, warnings and
// refusals into console texts (CP1251).  It computes nothing and prints
// nothing; main writes the messages to the console.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console.h"
#include "input_checks.h"
#include "table_file.h"

namespace report {

struct Message {
  console::Stream stream;
  std::string text;  // CP1251, with its line break
};

// The refusals of the dialogue.  A token that is not a number is quoted,
// shortened when long, its control bytes shown as \xNN; `utf8` tells that
// it came from a UTF-8 console (and not a CP1251 one).
std::string not_a_number(std::string_view token, bool utf8);
std::string quoted(std::string_view token, bool utf8);  // «token», CP1251
std::string_view token_too_long();
std::string_view zero_mass();
std::string_view zero_step();
std::string_view input_ended();

// The command line.  `program` is the program's name.
std::string help();
std::string version(std::string_view program, std::string_view number);
std::string refused_argument(std::string_view program, std::string_view argument, bool utf8);

// Before problem `number`'s rows: its table of about `rows` rows will not
// fit within max_bytes.
std::string too_long_warning(int number, double rows, std::uint64_t max_bytes);

// One warning about the inputs, a line of its own: what is wrong, for which
// problems, and what to change.
std::string warning(const trajectory::Warning& warning,
                    std::uint64_t max_bytes = table::kMaxFileBytes);

// How problem `number`'s table ended: its completion message on stdout, or
// why it is cut or missing on stderr.
Message table_ending(int number, const table::Outcome& outcome);

// "WHAT NAME: reason\n": a file the system refused, with its reason in
// Russian where there is one (none when error_number is 0).
std::string file_error(std::string_view what, std::string_view name, int error_number);

// What one table has written so far, for the progress line.
struct TableProgress {
  bool done = false;
  std::uint64_t bytes = 0;
  std::uint64_t rows = 0;
  std::optional<double> expected_rows;  // where it is known in advance
  std::uint64_t max_bytes = table::kMaxFileBytes;
};

// The progress line of a long run, without a line end: what each table has
// written and, where it can be known, how much of it.
std::string progress_line(std::span<const TableProgress> tables);

}  // namespace report
