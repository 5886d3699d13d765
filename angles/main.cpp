// trajectory-angles: the angle of greatest range of every model, for a
// throw given by its numbers; the best angles and the terminal speeds on
// the console, range and apex against the angle in a picture, the grid in
// a CSV.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "angle_study.h"
#include "angles_chart.h"
#include "angles_options.h"
#include "angles_report.h"
#include "answer_unit.h"
#include "catalogue.h"
#include "command_line.h"
#include "console.h"
#include "dialogue.h"
#include "flight_text.h"
#include "input_checks.h"
#include "number_input.h"
#include "platform.h"
#include "report.h"
#include "table_curve.h"
#include "template_fill.h"
#include "throw_questions.h"

namespace {

using template_fill::fill;

constexpr std::string_view kProgram = "trajectory-angles";

// Exit statuses, as trajectory-plot's.
constexpr int kAllDone = 0;
// The dialogue ended before all the numbers were in: the input ran out or too many answers were
// refused.
constexpr int kInputEnded = 1;
// A file could not be written; main() also returns it when an exception stops the run.
constexpr int kNotWritten = 2;
// An option, the step or a number given as an argument was refused.
constexpr int kWrongArguments = 3;
// The work was done, but something could not be written to the console.
constexpr int kConsoleFailed = 4;

// The bounds keep the grid useful: 0.01 gives 8801 angles, and 88 gives just the two ends, 1° and
// 89°.
constexpr double kLeastStep = 0.01;  // degrees
constexpr double kMostStep = 88;

// The five questions: trajectory's, without the angle, each wanting a value
// that a flight has (a drag may be zero).
const std::vector<dialogue::Question>& questions() {
  // Built once, on the first call. The order is the one throw_of() reads the values in.
  static const std::vector<dialogue::Question> asked = {
      throw_questions::positive(throw_questions::kMass),
      throw_questions::positive(throw_questions::kSpeed),
      throw_questions::positive(throw_questions::kLinear, true),
      throw_questions::positive(throw_questions::kQuadratic, true),
      throw_questions::positive(throw_questions::kStep),
  };
  return asked;
}

// Takes the values by position, so it needs all five, in the order of questions().
angles::Throw throw_of(const std::vector<double>& values) {
  return {.mass = values[0],
          .speed = values[1],
          .k_linear = values[2],
          .k_quadratic = values[3],
          .dt = values[4]};
}

void say(console::Stream stream, std::string_view text) { console::write(stream, text); }

std::string name_text(const std::filesystem::path& path) {
  return plot::shown_name(platform::path_text(path));
}

// The step of the grid, in degrees ("1", "0,5", "5°"); none when it is no
// number within [kLeastStep, kMostStep].
std::optional<double> step_of(const std::optional<std::string>& typed) {
  // Without --step the grid goes by whole degrees, 89 angles in all.
  if (!typed) return 1.0;
  constexpr std::string_view kDegree[] = {"°"};
  const std::optional<double> step =
      input::parse_number(answer_unit::without_unit(*typed, kDegree));
  // The range test is written as a negated "within", so that a NaN, for which every comparison is
  // false, is refused too.
  if (!step || !(*step >= kLeastStep && *step <= kMostStep)) return std::nullopt;
  return step;
}

// Writes the bytes whole or not at all; whether they went.
bool write_output(const std::filesystem::path& path, std::string_view bytes,
                  std::string_view written_text) {
  const plot::WriteResult written = plot::write_file(path, bytes);
  if (written.failure != plot::WriteFailure::kNone) {
    say(console::Stream::kErr,
        report::file_error(written.failure == plot::WriteFailure::kCannotCreate
                               ? texts::kCannotCreate
                               : texts::kCannotWrite,
                           name_text(path), written.error_number));
    // The failure has been reported here; the caller goes on with its other file and settles the
    // exit status at the end.
    return false;
  }
  say(console::Stream::kOut, fill(written_text, {{"file", name_text(path)}}));
  return true;
}

int run(int argc, char** argv) {
  const command_line::Arguments arguments(argc, argv);
  const angles::AnglesOptions options = angles::parse_options(arguments.argc(), arguments.argv());
  const quoting::Source source = quoting::Source::kUtf8;
  switch (options.request) {
    case angles::Request::kHelp:
      say(console::Stream::kOut, angles::help());
      // Asked after the text is written, so that help which never reached the console does not
      // count as success.
      return console::first_failure() ? kConsoleFailed : kAllDone;
    case angles::Request::kVersion:
      say(console::Stream::kOut, report::version(kProgram));
      return console::first_failure() ? kConsoleFailed : kAllDone;
    case angles::Request::kRefused:
      // A --step with no value gets the same message as a bad step, with empty quotes where the
      // typed text would stand.
      if (options.missing_value && options.refused == "--step") {
        say(console::Stream::kErr, fill(texts::kBadAngleStep, {{"step", "«»"}}));
      } else if (options.missing_value) {
        say(console::Stream::kErr,
            fill(texts::kNeedsValue,
                 {{"option", quoting::quoted(options.refused, source)}, {"program", kProgram}}));
      } else {
        say(console::Stream::kErr, report::refused_argument(kProgram, options.refused, source));
      }
      return kWrongArguments;
    case angles::Request::kStudy:
      break;
  }
  // The step is checked before any question is asked, so a bad one does not cost the user a whole
  // dialogue.
  const std::optional<double> step = step_of(options.step);
  if (!step) {
    say(console::Stream::kErr,
        fill(texts::kBadAngleStep, {{"step", quoting::quoted(*options.step, source)}}));
    return kWrongArguments;
  }

  std::vector<double> values;
  // A single number among the arguments is enough to choose this path; the dialogue is not used to
  // fill in the rest.
  const bool from_arguments = !options.answers.empty();
  if (from_arguments) {
    const dialogue::FromArguments answers =
        dialogue::answer_all(options.answers, questions(), kProgram);
    if (!answers.fault.empty()) {
      say(console::Stream::kErr, answers.fault);
      return kWrongArguments;
    }
    values = answers.values;
  } else {
    dialogue::Console console_dialogue{.reader = input::TokenReader(stdin),
                                       .typed = platform::stdin_is_terminal()};
    const std::optional<std::vector<double>> asked = dialogue::ask_all(
        console_dialogue, questions(), trajectory::kMostRefusalsInARow, console::write);
    if (!asked) {
      // ask_all() gives none for two reasons, and given_up tells them apart: too many refused
      // answers, or the end of the input.
      say(console::Stream::kErr, console_dialogue.given_up ? report::too_many_refusals()
                                                           : std::string(texts::kAnglesInputEnded));
      console::pause_if_own_window(texts::kPauseInvitation);
      return kInputEnded;
    }
    values = *asked;
  }
  const angles::Throw thrown = throw_of(values);

  // Printed before the study starts, so the user can see which numbers are being worked on while
  // it runs.
  say(console::Stream::kOut, angles::throw_line(thrown, *step));
  const angles::Study study = angles::study(thrown, *step, platform::usable_cores());
  say(console::Stream::kOut, angles::best_lines(study));
  say(console::Stream::kOut, angles::terminal_speed_lines(thrown));

  bool all_written =
      write_output(platform::path_from_utf8(options.picture),
                   angles::render_svg(study, thrown, *step), texts::kAnglesPictureWritten);
  if (options.csv) {
    // write_output() stands on the left of && so that the CSV is still written when the picture
    // failed; the other way round, the short circuit would skip it.
    all_written = write_output(platform::path_from_utf8(*options.csv), angles::csv(study),
                               texts::kAnglesCsvWritten) &&
                  all_written;
  }
  // Only a run that asked its questions waits at the end; one given its numbers as arguments
  // finishes without a key press, as a script needs.
  if (!from_arguments) console::pause(texts::kPauseInvitation);
  // A file that was not written outranks a console failure in the exit status.
  if (!all_written) return kNotWritten;
  return console::first_failure() ? kConsoleFailed : kAllDone;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    // Making the message can throw as well, for instance when memory is short. An exception
    // leaving this handler would end the program without its exit status.
    try {
      console::write(console::Stream::kErr, report::run_stopped(report::failure_reason(error)));
    } catch (...) {  // not even the message could be made
    }
  } catch (...) {
    // Reached by anything thrown that is not a std::exception, so there is no error object to take
    // a reason from.
    try {
      console::write(console::Stream::kErr, report::run_stopped(report::failure_reason()));
    } catch (...) {  // not even the message could be made
    }
  }
  return kNotWritten;
}
