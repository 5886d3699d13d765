// What the programs say: the one place that turns outcomes, warnings and
// refusals into texts (UTF-8), from the catalogue.  It computes nothing and
// prints nothing; each program's main writes the messages to the console.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "console.h"
#include "flight_accuracy.h"
#include "input_checks.h"
#include "quoting.h"
#include "table_file.h"
#include "trajectory_problems.h"

namespace report {

struct Message {
  console::Stream stream;
  std::string text;  // UTF-8, with its line break
};

// The refusals of the dialogue, each naming what its question asks for
// (`about`) and showing an answer with its unit (`example`).  A token that
// is not a number is quoted (quoting.h) from the console's encoding.
std::string not_a_number(std::string_view token, quoting::Source source, std::string_view about,
                         std::string_view example);
std::string token_too_long(std::string_view about, std::string_view example);
// A number that is none: "nan", as typed.
std::string not_a_value(std::string_view token, quoting::Source source, std::string_view about,
                        std::string_view example);
// The token is an infinity ("inf", or a number beyond the largest one): no
// quantity of a throw.
std::string infinite_value(std::string_view token, quoting::Source source, std::string_view about,
                           std::string_view example);
// A number below zero, or (unless zero may be) not above it, where the
// question wants one above.
std::string not_positive(std::string_view token, quoting::Source source, std::string_view about,
                         bool may_be_zero);
// The dialogue given up after trajectory::kMostRefusalsInARow refusals in a
// row of input that no one types.
std::string too_many_refusals();

// The statuses' lines of a help, each continued line indented; `refusals`
// fills the gap of that name.
std::string status_lines(std::span<const texts::ExitStatus> statuses,
                         std::string_view refusals = {});

// The command line.  `program` is the program's name.  The helps fit a
// console of 80 columns.
std::string help();
std::string plot_help();

// "problem1.txt - problem4.txt": the tables a run may hold.
std::string table_range();
// --list: the files of the tables that a run writes, in the order of the
// problems, one a line.
std::string table_list();
std::string version(std::string_view program);
std::string refused_argument(std::string_view program, std::string_view argument,
                             quoting::Source source);

// The tables' folder (as typed, UTF-8) could not be made or entered: why
// (the system's errno).
std::string cannot_make_folder(std::string_view folder, int error_number);

// A step to advise as the least that does: `value` rounded up to `digits`
// significant digits, written out ("0,0000002").
std::string step_at_least(double value, int digits);

// Before problem `number`'s rows: its table of about `rows` rows will not
// fit within max_bytes.
std::string too_long_warning(int number, double rows, double whole_dt, std::uint64_t max_bytes);

// One warning about the inputs, a line of its own: what is wrong, for which
// problems, and what to change.
std::string warning(const trajectory::Warning& warning,
                    std::uint64_t max_bytes = table::kMaxFileBytes);

// A Verlet table more than the tolerance off the true flight, a line of its
// own: its figures against the true ones and the step to take.
std::string accuracy_warning(const trajectory::Accuracy& accuracy,
                             std::uint64_t max_bytes = table::kMaxFileBytes);

// How problem `number`'s table ended: its completion message on stdout, or
// why it is cut or missing on stderr; `folder` is the folder of the
// tables, named where the system refused access to it.
Message table_ending(int number, const table::Outcome& outcome, std::string_view folder = {});

// Problem `number`'s table broke off on an exception (a job that threw);
// the reason from failure_reason.
std::string table_broke_off(int number, std::string_view reason);
// After a table that could not be made or finished: its file left empty,
// or why it could not be (error_number, not 0).
std::string left_empty(int number, int error_number);
// The folder could be locked in no way (error_number: why, 0 if unknown):
// trajectory's warning, and trajectory-plot's for the folder `dir`.
std::string folder_not_locked(int error_number);
std::string folder_not_locked_for_reading(std::string_view dir, int error_number);
// The whole run stopped on an exception.
std::string run_stopped(std::string_view reason);
// What an exception means to a user: no memory left, or the unexpected.
std::string failure_reason(const std::exception& error);
std::string failure_reason();  // an exception of no known kind

// Standard output stopped taking the program's text: why (the system's
// errno, 0 if none was given), and whether all tables are complete anyway.
std::string output_failed(int error_number, bool tables_complete);

// A file the system refused: `what` is a catalogue text with the gaps
// {file} and {reason}; the reason in Russian where there is one (none when
// error_number is 0).  Where access was refused, the reason names `folder`,
// the file's folder, and what to do.
std::string file_error(std::string_view what, std::string_view name, int error_number,
                       std::string_view folder = {});

// "2", "2 и 3", "2, 3 и 4": problems' numbers as a list.
std::string number_list(std::span<const int> numbers);

// The size of a file as the messages give it: "1 ГиБ", "5000 байт".
std::string size_text(std::uint64_t bytes);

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
