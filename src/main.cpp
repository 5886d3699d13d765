// The program: six questions, the tables written side by side, their
// reports in the order of the problems, the final pause.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "command_line.h"
#include "console.h"
#include "input_checks.h"
#include "number_input.h"
#include "platform.h"
#include "report.h"
#include "side_by_side.h"
#include "table_file.h"
#include "template_fill.h"
#include "trajectory_problems.h"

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

struct Question {
  std::string_view prompt;
  double Inputs::*answer;
  std::string_view why_zero = {};  // why zero is refused; empty: it is not
};

// The six questions, in the order users know them.
constexpr Question kQuestions[] = {
    {.prompt = texts::kAskMass, .answer = &Inputs::mass, .why_zero = texts::kZeroMass},
    {.prompt = texts::kAskSpeed, .answer = &Inputs::speed},
    {.prompt = texts::kAskAngle, .answer = &Inputs::angle},
    {.prompt = texts::kAskLinear, .answer = &Inputs::kLinear},
    {.prompt = texts::kAskQuadratic, .answer = &Inputs::kQuadratic},
    {.prompt = texts::kAskStep, .answer = &Inputs::dt, .why_zero = texts::kZeroStep},
};

// Shows the prompt and reads one number, asking again after every token
// that is not a number or not allowed.  No value when the input ends.
std::optional<double> ask(input::TokenReader& reader, const Question& question) {
  for (;;) {
    console::write(console::Stream::kOut, question.prompt);
    const input::TokenReader::Status status = reader.next();
    if (status == input::TokenReader::Status::kEnd) return std::nullopt;
    std::optional<double> value;
    if (status == input::TokenReader::Status::kToken) {
      value = input::parse_number(reader.token());
    }
    if (status == input::TokenReader::Status::kTooLong) {
      console::write(console::Stream::kErr, report::token_too_long());
    } else if (!value) {
      const quoting::Source source =
          reader.marked_utf8() ? quoting::Source::kUtf8 : console::typed_encoding();
      console::write(console::Stream::kErr, report::not_a_number(reader.token(), source));
    } else if (!question.why_zero.empty() && *value == 0) {
      console::write(console::Stream::kErr, question.why_zero);
    } else {
      return value;
    }
  }
}

// The six numbers, the angle in radians; none when the input ends first.
std::optional<Inputs> ask_all(input::TokenReader& reader) {
  Inputs in{};
  for (const Question& question : kQuestions) {
    const std::optional<double> value = ask(reader, question);
    if (!value) return std::nullopt;
    in.*question.answer = *value;
    // The angle, in radians from here on, before the next question.
    if (question.answer == &Inputs::angle) in.angle = in.angle / 180 * PI;
  }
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

// Writes the tables side by side and reports each, in the order of the
// problems, as soon as it and all before it are done.  Whether all are
// complete.
bool write_tables(const Inputs& in) {
  for (const trajectory::Warning& warning : trajectory::check_inputs(in)) {
    console::write(console::Stream::kErr, report::warning(warning));
  }

  std::array<table::Progress, kProblemCount> progress;
  std::vector<std::function<table::Outcome()>> jobs;
  for (std::size_t i = 0; i < kProblemCount; ++i) {
    jobs.emplace_back([&in, &progress, i] {
      return trajectory::solve(kProblems[i], in, {table::kMaxFileBytes, &progress[i]});
    });
  }
  SideBySide<table::Outcome> tables(std::move(jobs), platform::usable_cores());

  const bool live = platform::stderr_is_terminal();
  console::ProgressLine line;
  bool all_complete = true;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    while (live && !tables.ready(i, line.until_due())) {
      line.show(report::progress_line(progress_of(progress, in)));
    }
    const table::Outcome outcome = tables.take(i);
    line.erase();
    const report::Message message = report::table_ending(kProblems[i].number, outcome);
    console::write(message.stream, message.text);
    all_complete = all_complete && outcome.ending == table::Ending::kComplete;
  }
  return all_complete;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  const command_line::Arguments arguments(argc, argv);
  const command_line::Parsed command = command_line::parse(arguments.argc(), arguments.argv());
  switch (command.request) {
    case command_line::Request::kHelp:
      console::write(console::Stream::kOut, report::help());
      return kAllTablesComplete;
    case command_line::Request::kVersion:
      console::write(console::Stream::kOut, report::version("trajectory"));
      return kAllTablesComplete;
    case command_line::Request::kRefused:
      console::write(console::Stream::kErr, report::refused_argument("trajectory", command.refused,
                                                                     quoting::Source::kUtf8));
      return kWrongArguments;
    case command_line::Request::kRun:
      break;
  }

  input::TokenReader reader(stdin);
  const std::optional<Inputs> inputs = ask_all(reader);
  if (!inputs) {
    console::write(console::Stream::kErr, texts::kInputEnded);
    console::pause_if_own_window(texts::kPauseInvitation);
    return kInputEnded;
  }
  const bool all_complete = write_tables(*inputs);
  // Run from inside a zip file, the program works in a folder the student
  // would never find.
  if (const std::optional<std::filesystem::path> folder = platform::temporary_current_folder()) {
    console::write(
        console::Stream::kOut,
        template_fill::fill(texts::kTablesFolder, {{"folder", platform::path_text(*folder)}}));
  }
  console::pause(texts::kPauseInvitation);
  return all_complete ? kAllTablesComplete : kTableIncomplete;
}
