// trajectory-check: holds the tables that students' programs wrote against
// the right ones, by value, one folder or a class, and says for each table
// whether it matches, how it differs and, where it can tell, which mistake
// made it; a spreadsheet of the same when asked.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "check_options.h"
#include "check_report.h"
#include "command_line.h"
#include "console.h"
#include "flight_text.h"
#include "number_input.h"
#include "number_text.h"
#include "platform.h"
#include "report.h"
#include "roster.h"
#include "table_check.h"
#include "table_curve.h"
#include "template_fill.h"
#include "throw_from_tables.h"
#include "trajectory_problems.h"

namespace {

namespace fs = std::filesystem;
using template_fill::fill;

constexpr std::string_view kProgram = "trajectory-check";

// Exit statuses, as the help lists them.
constexpr int kAllMatched = 0;
constexpr int kNotAllMatched = 1;
constexpr int kNotAllChecked = 2;
constexpr int kWrongArguments = 3;

// A roster is a small file: a class, one line per student.
constexpr std::uint64_t kMaxRosterBytes = std::uint64_t{1} << 20;

void say(console::Stream stream, std::string_view utf8_text) {
  (void)console::write(stream, utf8_text);  // a refusal is kept for the exit status
}

std::string name_text(const fs::path& path) { return plot::shown_name(platform::path_text(path)); }

// A folder to check and the throw its tables are of.
struct Task {
  // Kept beside `path` because the report shows this spelling, while `path` may have the roster's
  // folder put before it.
  std::string folder;  // as given, UTF-8
  fs::path path;
  check::Throw a_throw;
};

// Says the one message that fits the refusal, on the error stream, and gives the wrong-arguments
// status in each case, so that `run` can return its result directly.
int refuse(const check::CheckOptions& options) {
  const quoting::Source source = quoting::Source::kUtf8;  // the arguments are UTF-8
  switch (options.refusal) {
    case check::Refusal::kArgument:
      say(console::Stream::kErr, report::refused_argument(kProgram, options.refused, source));
      break;
    case check::Refusal::kMissingValue:
      say(console::Stream::kErr,
          fill(texts::kNeedsValue,
               {{"option", quoting::quoted(options.refused, source)}, {"program", kProgram}}));
      break;
    case check::Refusal::kNumbers:
      say(console::Stream::kErr, fill(texts::kCheckNeedsNumbers, {{"program", kProgram}}));
      break;
    case check::Refusal::kNotANumber:
      say(console::Stream::kErr,
          fill(texts::kCheckNotANumber, {{"token", quoting::quoted(options.refused, source)}}));
      break;
    case check::Refusal::kRosterAndDir:
      say(console::Stream::kErr, fill(texts::kCheckRosterAndNumbers, {{"program", kProgram}}));
      break;
    case check::Refusal::kNothing:
      say(console::Stream::kErr, fill(texts::kCheckNoFolder, {{"program", kProgram}}));
      break;
  }
  return kWrongArguments;
}

// The throw of the command line's six numbers; none, said why, where the
// dialogue would refuse them.
std::optional<check::Throw> throw_of(const std::vector<std::string>& numbers) {
  // The order is fixed: mass, speed, angle in degrees, linear coefficient, quadratic coefficient,
  // step. `numbers` must hold at least six strings, since the loops index 0 to 5 without looking
  // at its size.
  double values[6] = {0, 0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < 6; ++k) values[k] = input::parse_number(numbers[k]).value_or(0);
  const check::Throw a_throw{.mass = values[0],
                             .speed = values[1],
                             .degrees = values[2],
                             .k_linear = values[3],
                             .k_quadratic = values[4],
                             .dt = values[5]};
  // The same test that `read_roster` puts to each student's throw, so the command line and a
  // roster refuse the same values.
  switch (check::refusal_of(a_throw)) {
    case check::RosterRefusal::Why::kNotAValue:
      for (std::size_t k = 0; k < 6; ++k) {
        // Only a NaN differs from itself. The first such argument is quoted as it was typed; the
        // `break` leaves this loop, and the return below it ends the function.
        if (values[k] != values[k]) {
          say(console::Stream::kErr,
              fill(texts::kCheckNotAValue,
                   {{"token", quoting::quoted(numbers[k], quoting::Source::kUtf8)}}));
          break;
        }
      }
      return std::nullopt;
    case check::RosterRefusal::Why::kZeroMass:
      say(console::Stream::kErr, texts::kCheckZeroMass);
      return std::nullopt;
    case check::RosterRefusal::Why::kZeroStep:
      say(console::Stream::kErr, texts::kCheckZeroStep);
      return std::nullopt;
    // `refusal_of` answers kFields when it finds nothing to refuse, so this is the way out for a
    // good throw.
    case check::RosterRefusal::Why::kFields:
    case check::RosterRefusal::Why::kNotANumber:
      break;
  }
  return a_throw;
}

// The roster's students as tasks, their folders from the roster's own
// folder; none, said why, where the roster cannot be read at all.
std::optional<std::vector<Task>> roster_tasks(const fs::path& roster_path, bool& skipped) {
  // There are two grades of failure here: a roster that cannot be used gives none and ends the
  // run, while a bad line only sets `skipped` and leaves the other students to be checked.
  // `skipped` is never cleared here, so the caller must start it as false.
  std::string bytes;
  const platform::ReadResult read =
      platform::read_regular_file(roster_path, kMaxRosterBytes, bytes);
  if (read.kind != platform::ReadKind::kRead) {
    check::TableVerdict as_table;  // the reasons of a table that is none serve the roster too
    as_table.verdict = check::Verdict::kNotATable;
    // Only kFailed passes on the error number of the read. The missing, folder and too-large kinds
    // are each given a fixed errno value, so that `file_error` can word them like system errors.
    switch (read.kind) {
      case platform::ReadKind::kMissing:
        say(console::Stream::kErr,
            report::file_error(texts::kCannotOpen, name_text(roster_path), ENOENT));
        return std::nullopt;
      case platform::ReadKind::kFailed:
        say(console::Stream::kErr,
            report::file_error(texts::kCannotRead, name_text(roster_path), read.error_number));
        return std::nullopt;
      case platform::ReadKind::kFolder:
        say(console::Stream::kErr,
            report::file_error(texts::kCannotRead, name_text(roster_path), EISDIR));
        return std::nullopt;
      case platform::ReadKind::kTooLarge:
        say(console::Stream::kErr,
            report::file_error(texts::kCannotRead, name_text(roster_path), EFBIG));
        return std::nullopt;
      // The remaining kinds share the message of a roster whose bytes are no text.
      default:
        say(console::Stream::kErr, fill(texts::kRosterBinary, {{"file", name_text(roster_path)}}));
        return std::nullopt;
    }
  }
  const check::Roster roster = check::read_roster(bytes);
  if (roster.binary) {
    say(console::Stream::kErr, fill(texts::kRosterBinary, {{"file", name_text(roster_path)}}));
    return std::nullopt;
  }
  // Told before the test for an empty roster, so a file with nothing but bad lines gets each
  // line's reason first and then the message that no student is left.
  for (const check::RosterRefusal& refusal : roster.refusals) {
    say(console::Stream::kErr, check::roster_refusal(name_text(roster_path), refusal));
    skipped = true;
  }
  if (roster.students.empty()) {
    say(console::Stream::kErr, fill(texts::kRosterEmpty, {{"file", name_text(roster_path)}}));
    return std::nullopt;
  }
  // Folders are taken from where the roster lies, not from the current directory: with the roster
  // at class/list.csv, the folder "a1" becomes class/a1. An absolute folder replaces the base, as
  // the path operator `/` does.
  const fs::path base = roster_path.parent_path();
  // Sized beforehand, because `transform` writes through `begin()` and adds no elements itself.
  std::vector<Task> tasks(roster.students.size());
  std::ranges::transform(roster.students, tasks.begin(), [&base](const check::Student& student) {
    return Task{.folder = student.folder,
                .path = base / platform::path_from_utf8(student.folder),
                .a_throw = student.a_throw};
  });
  return tasks;
}

// The throw from the folder's own tables, said on the console; none, said
// why, where they do not tell it.
std::optional<check::Throw> recovered_throw(const std::string& dir) {
  // Used when the command line gives a folder but no numbers. What is recovered is printed, so
  // that the user sees which throw the tables are then held against.
  const check::TablesThrow recovered = check::throw_from_tables(platform::path_from_utf8(dir));
  if (!recovered.a_throw) {
    say(console::Stream::kErr,
        fill(texts::kCheckCannotRecover, {{"dir", plot::shown_name(dir)},
                                          {"table", trajectory::kProblems.front().file_name},
                                          {"program", kProgram}}));
    return std::nullopt;
  }
  const check::Throw& t = *recovered.a_throw;
  // A coefficient the tables do not tell is shown as the not-told text; the number that stands for
  // it in `t` is not printed, though it still goes back to the caller with the throw.
  const auto told = [](bool is_told, double value) {
    return is_told ? number_text::as_typed(value) : std::string(texts::kCheckNotTold);
  };
  say(console::Stream::kOut,
      fill(texts::kCheckRecovered, {{"dir", plot::shown_name(dir)},
                                    {"speed", number_text::as_typed(t.speed)},
                                    {"angle", number_text::as_typed(t.degrees)},
                                    {"dt", number_text::as_typed(t.dt)},
                                    {"k1", told(recovered.k_linear_told, t.k_linear)},
                                    {"k2", told(recovered.k_quadratic_told, t.k_quadratic)}}));
  return t;
}

// Goes from the arguments to a list of tasks, from the tasks to one verdict per table, and from
// the verdicts to the console, the spreadsheet and the exit status. Refusals and unusable input
// return early, before any table is checked, and their message has been said by then.
int run(int argc, char** argv) {
  const command_line::Arguments arguments(argc, argv);
  const check::CheckOptions options = check::parse_options(arguments.argc(), arguments.argv());
  // Help, version and refusals end here without a file being read.
  switch (options.request) {
    case check::Request::kHelp:
      say(console::Stream::kOut, texts::kCheckHelp);
      return kAllMatched;
    case check::Request::kVersion:
      say(console::Stream::kOut, report::version(kProgram));
      return kAllMatched;
    case check::Request::kRefused:
      return refuse(options);
    case check::Request::kCheck:
      break;
  }
  std::vector<Task> tasks;
  bool skipped = false;
  // Both branches fill `tasks`, so the rest of the run does not care whether it has one folder or
  // a class.
  if (options.roster) {
    std::optional<std::vector<Task>> students =
        roster_tasks(platform::path_from_utf8(*options.roster), skipped);
    if (!students) return kWrongArguments;
    tasks = std::move(*students);
  } else {
    // With no numbers the throw comes from the tables in the folder itself; otherwise from the six
    // arguments.
    const std::optional<check::Throw> a_throw =
        options.numbers.empty() ? recovered_throw(options.dir) : throw_of(options.numbers);
    if (!a_throw) return kWrongArguments;
    tasks.push_back({.folder = options.dir,
                     .path = platform::path_from_utf8(options.dir),
                     .a_throw = *a_throw});
  }

  // Asked once and given to the check, the console lines and the spreadsheet, so that all three
  // reckon with the same line end.
  const int line_end_bytes = platform::text_line_end_bytes();
  std::vector<check::CheckedTable> checked;
  for (const Task& task : tasks) {
    // Folders outside, problems inside: the rows of one folder stay together, in the order of
    // kProblems.
    for (const trajectory::Problem& problem : trajectory::kProblems) {
      // A problem that cannot be tabulated adds no row, so it cannot spoil the exit status either.
      if (!check::can_tabulate(problem)) continue;
      checked.push_back({.folder = task.folder,
                         .table = std::string(problem.file_name),
                         .verdict = check::check_file(task.path / fs::path(problem.file_name),
                                                      problem, task.a_throw, line_end_bytes)});
    }
  }
  // Printed before the spreadsheet is tried, so a failed write loses no result on the console.
  say(console::Stream::kOut, check::console_lines(checked, line_end_bytes));
  say(console::Stream::kOut, check::closing_line(checked));

  bool csv_failed = false;
  if (options.csv) {
    // Taken as given, not from the roster's folder as the students' folders are.
    const fs::path csv_path = platform::path_from_utf8(*options.csv);
    const plot::WriteResult written =
        plot::write_file(csv_path, check::csv_text(checked, line_end_bytes));
    if (written.failure != plot::WriteFailure::kNone) {
      say(console::Stream::kErr,
          report::file_error(texts::kCannotWrite, name_text(csv_path), written.error_number));
      // Only remembered, because a table that does not match must still decide the status first.
      csv_failed = true;
    } else {
      say(console::Stream::kOut, fill(texts::kCheckCsvWritten, {{"file", name_text(csv_path)}}));
    }
  }
  bool all_matched = true;
  for (const check::CheckedTable& table : checked) {
    if (!check::matched(table.verdict.verdict)) all_matched = false;
  }
  // A mismatch outranks the rest: one wrong table together with a skipped roster line gives 1, not
  // 2. Status 2 from here means that the tables checked did match, but a line was skipped or the
  // spreadsheet was not written.
  if (!all_matched) return kNotAllMatched;
  return skipped || csv_failed ? kNotAllChecked : kAllMatched;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before `run`, which may write to the console at once.
  platform::start_console();
  // The status that stands if `run` throws, since the assignment below is then never made.
  int status = kNotAllChecked;
  try {
    status = run(argc, argv);
  } catch (const std::exception& error) {
    say(console::Stream::kErr,
        template_fill::fill(texts::kCheckStopped, {{"reason", report::failure_reason(error)}}));
  }
  // Output that could not be written turns only a success into 2; statuses 1, 2 and 3 already tell
  // of trouble and stay. This holds for help and version too, which return 0 from `run`.
  if (console::first_failure() && status == kAllMatched) status = kNotAllChecked;
  // Last, so that the messages are out before any wait; the status is settled by now.
  console::pause_if_own_window(texts::kPauseInvitation);
  return status;
}
