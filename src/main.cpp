// The program: six questions, the four tables written side by side, their
// reports in the order 1 to 4, the final pause.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "cp1251.h"
#include "input_checks.h"
#include "number_input.h"
#include "platform.h"
#include "report.h"
#include "side_by_side.h"
#include "table_file.h"
#include "trajectory_problems.h"

namespace {

constexpr double PI = 3.141592653589793;

// Exit statuses.
constexpr int kAllTablesComplete = 0;
constexpr int kInputEnded = 1;
constexpr int kTableIncomplete = 2;
constexpr int kWrongArguments = 3;

enum class Refuse { kNothing, kZero };

struct Question {
  std::string_view prompt;  // CP1251
  Refuse refuse;
  std::string_view why_zero;  // CP1251: why zero is refused
};

// The prompts are the program's own words as its users know them, bytes
// included: the space before the first line break and the wording
// "скорость ветра" stay as they have always been.
constexpr cp1251::Text kAskMass{"Введите массу тела в кг. \n"};
constexpr cp1251::Text kAskSpeed{"Введите скорость броска в м/с.\n"};
constexpr cp1251::Text kAskAngle{"Введите угол броска в градусах.\n"};
constexpr cp1251::Text kAskLinear{
    "Введите коэффициент пропорциональности скорость ветра при линейной зависимости.\n"};
constexpr cp1251::Text kAskQuadratic{
    "Введите коэффициент пропорциональности скорость ветра при квадратичной "
    "зависимости.\n"};
constexpr cp1251::Text kAskStep{"Введите величину изменения времени (dt) в секундах.\n"};
constexpr cp1251::Text kPauseInvitation{"Для продолжения нажмите любую клавишу . . . "};

using trajectory::Inputs;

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
      console::write(console::Stream::kErr,
                     report::not_a_number(reader.token(), platform::console_is_utf8()));
    } else if (question.refuse == Refuse::kZero && *value == 0) {
      console::write(console::Stream::kErr, question.why_zero);
    } else {
      return value;
    }
  }
}

// The six numbers, the angle in radians; none when the input ends first.
std::optional<Inputs> ask_all(input::TokenReader& reader) {
  const Question questions[] = {
      {kAskMass, Refuse::kZero, report::zero_mass()},
      {kAskSpeed, Refuse::kNothing, {}},
      {kAskAngle, Refuse::kNothing, {}},
      {kAskLinear, Refuse::kNothing, {}},
      {kAskQuadratic, Refuse::kNothing, {}},
      {kAskStep, Refuse::kZero, report::zero_step()},
  };
  double values[6] = {};
  for (int i = 0; i < 6; ++i) {
    const std::optional<double> value = ask(reader, questions[i]);
    if (!value) return std::nullopt;
    values[i] = *value;
    if (i == 2) values[i] = values[i] / 180 * PI;  // the angle, in radians from here on
  }
  return Inputs{values[0], values[1], values[2], values[3], values[4], values[5]};
}

// The progress line of a long run on a terminal: drawn after the first
// second, redrawn in place twice a second, erased before any report.
class ProgressLine {
 public:
  ProgressLine(const std::array<table::Progress, 4>& progress, std::optional<double> problem1_rows)
      : progress_(progress), problem1_rows_(problem1_rows) {}

  void draw() {
    std::array<report::TableProgress, 4> tables{};
    for (std::size_t i = 0; i < tables.size(); ++i) {
      tables[i].done = progress_[i].done.load(std::memory_order_acquire);
      tables[i].rows = progress_[i].rows.load(std::memory_order_relaxed);
      tables[i].bytes = progress_[i].bytes.load(std::memory_order_relaxed);
    }
    tables[0].expected_rows = problem1_rows_;
    std::string line(1, '\r');
    line += report::progress_line(tables);
    const std::size_t length = line.size() - 1;  // CP1251: one byte per character
    if (length < shown_) line.append(shown_ - length, ' ');
    console::write(console::Stream::kErr, line);
    shown_ = std::max(shown_, length);
  }

  void erase() {
    if (shown_ == 0) return;
    std::string blank(shown_ + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    console::write(console::Stream::kErr, blank);
    shown_ = 0;
  }

 private:
  const std::array<table::Progress, 4>& progress_;
  std::optional<double> problem1_rows_;
  std::size_t shown_ = 0;
};

// Writes the four tables side by side and reports each, in the order 1 to
// 4, as soon as it and all before it are done.  Whether all are complete.
bool write_tables(const Inputs& in) {
  for (const trajectory::Warning& warning : trajectory::check_inputs(in)) {
    console::write(console::Stream::kErr, report::warning(warning));
  }
  const std::optional<double> rows1 = trajectory::problem1_rows(in.speed, in.angle, in.dt);

  std::array<table::Progress, 4> progress;
  auto options = [&progress](std::size_t i) {
    return table::FileOptions{table::kMaxFileBytes, &progress[i]};
  };
  SideBySide<table::Outcome> tables(
      {
          [&] { return trajectory::problem1(in.speed, in.angle, in.dt, options(0)); },
          [&] {
            return trajectory::problem2(in.mass, in.speed, in.angle, in.kLinear, in.dt, options(1));
          },
          [&] {
            return trajectory::problem3(in.mass, in.speed, in.angle, in.kLinear, in.dt, options(2));
          },
          [&] {
            return trajectory::problem4(in.mass, in.speed, in.angle, in.kQuadratic, in.dt,
                                        options(3));
          },
      },
      platform::usable_cores());

  using Clock = std::chrono::steady_clock;
  const bool live = platform::stderr_is_terminal();
  ProgressLine line(progress, rows1);
  auto next_draw = Clock::now() + std::chrono::seconds(1);
  bool all_complete = true;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    while (live) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_draw - Clock::now());
      if (tables.ready(i, std::max(wait, std::chrono::milliseconds(0)))) break;
      line.draw();
      next_draw = Clock::now() + std::chrono::milliseconds(500);
    }
    const table::Outcome outcome = tables.take(i);
    line.erase();
    const report::Message message = report::table_ending(static_cast<int>(i) + 1, outcome);
    console::write(message.stream, message.text);
    all_complete = all_complete && outcome.ending == table::Ending::kComplete;
  }
  return all_complete;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  const command_line::Parsed command = command_line::parse(argc, argv);
  switch (command.request) {
    case command_line::Request::kHelp:
      console::write(console::Stream::kOut, report::help());
      return kAllTablesComplete;
    case command_line::Request::kVersion:
      console::write(console::Stream::kOut, report::version("trajectory", TRAJECTORY_VERSION));
      return kAllTablesComplete;
    case command_line::Request::kRefused:
      console::write(console::Stream::kErr, report::refused_argument("trajectory", command.refused,
                                                                     platform::console_is_utf8()));
      return kWrongArguments;
    case command_line::Request::kRun:
      break;
  }

  input::TokenReader reader(stdin);
  const std::optional<Inputs> inputs = ask_all(reader);
  if (!inputs) {
    console::write(console::Stream::kErr, report::input_ended());
    return kInputEnded;
  }
  const bool all_complete = write_tables(*inputs);
  console::pause(kPauseInvitation);
  return all_complete ? kAllTablesComplete : kTableIncomplete;
}
