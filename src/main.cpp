// The program: six questions, the tables written side by side, their
// reports in the order of the problems, the final pause.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "command_line.h"
#include "console.h"
#include "dialogue.h"
#include "flight_accuracy.h"
#include "input_checks.h"
#include "number_input.h"
#include "platform.h"
#include "report.h"
#include "side_by_side.h"
#include "table_file.h"
#include "template_fill.h"
#include "throw_questions.h"
#include "trajectory_problems.h"
#include "workers.h"

namespace {

using trajectory::Inputs;
using trajectory::kProblemCount;
using trajectory::kProblems;

constexpr double PI = 3.141592653589793;

// Exit statuses.
constexpr int kAllTablesComplete = 0;
constexpr int kInputEnded = 1;
constexpr int kTableIncomplete = 2;
constexpr int kWrongArguments = 3;
// The tables are complete, but the console did not take everything said
// (a pipe whose reader has gone, a full disk): a status of its own, since
// a script may still use the tables, which 2 would tell it not to.
constexpr int kConsoleFailed = 4;

// The six questions, in the order users know them, with the field each
// answer fills.
struct Question {
  dialogue::Question asked;
  double Inputs::*answer = nullptr;
};

constexpr Question kQuestions[] = {
    {throw_questions::kMass, &Inputs::mass},
    {throw_questions::kSpeed, &Inputs::speed},
    {throw_questions::kAngle, &Inputs::angle},
    {throw_questions::kLinear, &Inputs::kLinear},
    {throw_questions::kQuadratic, &Inputs::kQuadratic},
    {throw_questions::kStep, &Inputs::dt},
};

std::vector<dialogue::Question> asked_questions() {
  std::vector<dialogue::Question> asked(std::size(kQuestions));
  std::transform(std::begin(kQuestions), std::end(kQuestions), asked.begin(),
                 [](const Question& question) { return question.asked; });
  return asked;
}

// The six numbers in their fields, the angle turned into radians.
Inputs inputs_of(const std::vector<double>& values) {
  Inputs in{};
  for (std::size_t i = 0; i < std::size(kQuestions); ++i) in.*kQuestions[i].answer = values[i];
  in.angle = in.angle / 180 * PI;
  return in;
}

// What each table has written so far, read from the threads that write.
std::array<report::TableProgress, kProblemCount> progress_of(
    const std::array<table::Progress, kProblemCount>& progress, const Inputs& in) {
  std::array<report::TableProgress, kProblemCount> tables{};
  for (std::size_t i = 0; i < tables.size(); ++i) {
    tables[i].done = progress[i].done.load(std::memory_order_acquire);
    tables[i].rows = progress[i].rows.load(std::memory_order_relaxed);
    tables[i].bytes = progress[i].bytes.load(std::memory_order_relaxed);
    tables[i].expected_rows = trajectory::expected_rows(kProblems[i], in);
  }
  return tables;
}

// A table as its job left it, and how far a complete Verlet table is from
// the true flight, where it is too far.
struct Written {
  table::Outcome table;
  std::optional<trajectory::Accuracy> accuracy;
};

// Writes problem i's table and measures it: in the job's thread, so that
// the measure and the search of a better step run side by side too.
Written write_and_measure(const trajectory::Problem& p, const Inputs& in,
                          const table::FileOptions& options) {
  const trajectory::Solution solution = trajectory::solve(p, in, options);
  Written written{.table = solution.table, .accuracy = std::nullopt};
  if (solution.table.ending == table::Ending::kComplete) {
    written.accuracy = trajectory::check_accuracy(p, in, solution.flight,
                                                  trajectory::most_rows(options.max_bytes));
  }
  return written;
}

// Problem i's table as its job ended: the report, its accuracy warning, and
// whether it is complete.
struct Ending {
  report::Message message;
  std::string accuracy;  // on stderr after the message; empty: none
  bool complete = false;
};

// A table that could not be finished, whatever step failed, leaves its
// file empty: no other run's table stays under its name.  A write that
// failed has emptied it already, and a file that could not be created
// holds nothing of this run.
bool needs_emptying(const table::Outcome& outcome) {
  return outcome.ending == table::Ending::kFailed && outcome.failed != table::Operation::kWrite &&
         outcome.failed != table::Operation::kCreate;
}

Ending broke_off(int number, const std::string& reason) {
  const int error_number = table::leave_empty(trajectory::problem(number).file_name);
  return {.message = {console::Stream::kErr, report::table_broke_off(number, reason) +
                                                 report::left_empty(number, error_number)},
          .accuracy = {},
          .complete = false};
}

// The current folder, as the messages name it; empty where it is unknown.
std::string current_folder_text() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : platform::path_text(folder);
}

Ending ending_of(SideBySide<Written>& tables, std::size_t i) {
  const int number = kProblems[i].number;
  try {
    const Written written = tables.take(i);
    const std::string folder =
        written.table.ending == table::Ending::kFailed ? current_folder_text() : std::string();
    report::Message message = report::table_ending(number, written.table, folder);
    if (needs_emptying(written.table)) {
      message.text += report::left_empty(number, table::leave_empty(kProblems[i].file_name));
    }
    return {.message = std::move(message),
            .accuracy = written.accuracy ? report::accuracy_warning(*written.accuracy) : "",
            .complete = written.table.ending == table::Ending::kComplete};
  } catch (const std::exception& error) {
    return broke_off(number, report::failure_reason(error));
  } catch (...) {
    return broke_off(number, report::failure_reason());
  }
}

// Writes the tables side by side and reports each, in the order of the
// problems, as soon as it and all before it are done.  Whether all are
// complete.
bool write_tables(const Inputs& in) {
  // Runs started in one folder at once write their tables in turn; this
  // one holds the folder until its tables are done, not through the pause.
  std::vector<std::filesystem::path> table_names(kProblemCount);
  std::transform(kProblems.begin(), kProblems.end(), table_names.begin(),
                 [](const trajectory::Problem& p) {
                   return platform::path_from_utf8(std::string(p.file_name));
                 });
  const platform::FolderLock folder = platform::lock_folder(
      ".", platform::FolderUse::kWrite, table_names,
      [] { console::write(console::Stream::kErr, texts::kWaitingForFolder); });
  if (!folder.held()) {
    console::write(console::Stream::kErr, report::folder_not_locked(folder.error_number()));
  }

  for (const trajectory::Warning& warning : trajectory::check_inputs(in)) {
    console::write(console::Stream::kErr, report::warning(warning));
  }

  // Each table is computed by a thread of its own where there are cores
  // for them all; the cores left over format the long tables' rows, in one
  // pool for the four: the run never has more threads at work than cores.
  const unsigned cores = platform::usable_cores();
  const std::size_t table_threads = std::min<std::size_t>(kProblemCount, std::max(cores, 1U));
  flow::Workers workers(cores > table_threads ? cores - table_threads : 0);
  std::array<table::Progress, kProblemCount> progress;
  std::vector<std::function<Written()>> jobs;
  for (std::size_t i = 0; i < kProblemCount; ++i) {
    jobs.emplace_back([&in, &progress, &workers, i] {
      return write_and_measure(
          kProblems[i], in,
          {.max_bytes = table::kMaxFileBytes, .progress = &progress[i], .workers = &workers});
    });
  }
  SideBySide<Written> tables(std::move(jobs), cores);

  const bool live = platform::stderr_is_terminal();
  console::ProgressLine line;
  bool all_complete = true;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    while (live && !tables.ready(i, line.until_due())) {
      line.show(report::progress_line(progress_of(progress, in)));
    }
    const Ending ending = ending_of(tables, i);
    line.erase();
    console::write(ending.message.stream, ending.message.text);
    if (!ending.accuracy.empty()) console::write(console::Stream::kErr, ending.accuracy);
    all_complete = all_complete && ending.complete;
  }
  return all_complete;
}

// The status of a run that did what was asked (0), or kConsoleFailed when
// the console did not take all it was told.
int done_unless_console_failed() {
  return console::first_failure() ? kConsoleFailed : kAllTablesComplete;
}

// Says, where stderr still can, that stdout did not take everything.
void say_if_output_failed(bool tables_complete) {
  const std::optional<console::Failure> failure = console::first_failure();
  if (failure && failure->stream == console::Stream::kOut) {
    console::write(console::Stream::kErr,
                   report::output_failed(failure->error_number, tables_complete));
  }
}

int run(int argc, char** argv) {
  const command_line::Arguments arguments(argc, argv);
  const command_line::Parsed command = command_line::parse(arguments.argc(), arguments.argv());
  switch (command.request) {
    case command_line::Request::kHelp:
      console::write(console::Stream::kOut, report::help());
      say_if_output_failed(false);
      return done_unless_console_failed();
    case command_line::Request::kVersion:
      console::write(console::Stream::kOut, report::version("trajectory"));
      say_if_output_failed(false);
      return done_unless_console_failed();
    case command_line::Request::kList:
      console::write(console::Stream::kOut, report::table_list());
      say_if_output_failed(false);
      return done_unless_console_failed();
    case command_line::Request::kRefused:
      console::write(console::Stream::kErr, report::refused_argument("trajectory", command.refused,
                                                                     quoting::Source::kUtf8));
      return kWrongArguments;
    case command_line::Request::kNeedsFolder:
      console::write(console::Stream::kErr,
                     template_fill::fill(texts::kNeedsFolder,
                                         {{"option", command.refused}, {"program", "trajectory"}}));
      return kWrongArguments;
    case command_line::Request::kRun:
      break;
  }

  std::optional<Inputs> inputs;
  const bool from_arguments = !command.answers.empty();
  if (from_arguments) {
    const dialogue::FromArguments answers =
        dialogue::answer_all(command.answers, asked_questions(), "trajectory");
    if (!answers.fault.empty()) {
      console::write(console::Stream::kErr, answers.fault);
      return kWrongArguments;
    }
    inputs = inputs_of(answers.values);
  } else {
    dialogue::Console console_dialogue{.reader = input::TokenReader(stdin),
                                       .typed = platform::stdin_is_terminal()};
    const std::optional<std::vector<double>> values = dialogue::ask_all(
        console_dialogue, asked_questions(), trajectory::kMostRefusalsInARow, console::write);
    if (!values) {
      console::write(console::Stream::kErr, console_dialogue.given_up
                                                ? report::too_many_refusals()
                                                : std::string(texts::kInputEnded));
      console::pause_if_own_window(texts::kPauseInvitation);
      return kInputEnded;
    }
    inputs = inputs_of(*values);
  }
  // The tables' own folder, made where it is missing.
  if (command.folder) {
    const int error = platform::enter_folder(platform::path_from_utf8(*command.folder));
    if (error != 0) {
      console::write(console::Stream::kErr, report::cannot_make_folder(*command.folder, error));
      if (!from_arguments) console::pause(texts::kPauseInvitation);
      return kTableIncomplete;
    }
  }
  const bool all_complete = write_tables(*inputs);
  // Run from inside a zip file, the program works in a folder the student
  // would never find.
  if (const std::optional<std::filesystem::path> folder = platform::temporary_current_folder()) {
    console::write(
        console::Stream::kOut,
        template_fill::fill(texts::kTablesFolder, {{"folder", platform::path_text(*folder)}}));
  }
  say_if_output_failed(all_complete);
  // A run from the command line is a script's or a shell's: no one to wait for.
  if (!from_arguments) console::pause(texts::kPauseInvitation);
  return all_complete ? done_unless_console_failed() : kTableIncomplete;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  // What no table's report has caught (memory that ran out in the dialogue,
  // say) ends the run with a message rather than an abort.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    try {
      console::write(console::Stream::kErr, report::run_stopped(report::failure_reason(error)));
    } catch (...) {  // not even the message could be made
    }
  } catch (...) {
    try {
      console::write(console::Stream::kErr, report::run_stopped(report::failure_reason()));
    } catch (...) {  // not even the message could be made
    }
  }
  return kTableIncomplete;
}
