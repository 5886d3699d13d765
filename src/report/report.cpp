/*
 * Fills the message templates of the catalogue with named values: problem data, formatted numbers,
 * quoted input and system error reasons. The names given to `fill` are the link to a template's
 * placeholders, so the two have to change together. Warnings pass through `warning` or
 * `accuracy_warning`, and the end of a table through `table_ending`, which sends file failures on
 * to `file_error`. Lists of problems and files are built from `trajectory::kProblems` instead of
 * being written out. Nothing is printed or remembered here; each call returns its text.
 */
#include "report.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "catalogue.h"
#include "number_input.h"
#include "number_text.h"
#include "system_reason.h"
#include "template_fill.h"
#include "version.h"

namespace report {
namespace {

using template_fill::fill;

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

// An input as typed, near enough: six significant digits.
std::string input_value(double value) { return number_text::significant(value, 6); }

// A quantity of a warning: three significant digits.
std::string quantity(double value) { return number_text::significant(value, 3); }

// A step to advise: value rounded down to three significant digits, so
// that it does what it is advised for.
std::string step_at_most(double value) {
  // Values without a usable logarithm are printed as they are. `warning` relies on this, because
  // it calls this function even when there is no step to advise.
  if (!(value > 0) || !std::isfinite(value)) return quantity(value);
  // The unit is the third significant digit's place: 0.012345 has the unit 0.0001 and becomes
  // 0.0123. The factor just above 1 keeps a quotient a hair below a whole number from dropping by
  // one.
  const double unit = std::pow(10.0, std::floor(std::log10(value)) - 2);
  return quantity(std::floor(value / unit * (1 + 1e-12)) * unit);
}

// "в задаче 4", "в задачах 2 и 3": the problems that satisfy `concerned`.
template <class Predicate>
std::string in_problems(Predicate concerned) {
  // Problem numbers are collected in table order, and their count chooses the singular or plural
  // wording. An empty selection would take the plural with an empty list.
  std::vector<int> numbers;
  for (const trajectory::Problem& p : trajectory::kProblems) {
    if (concerned(p)) numbers.push_back(p.number);
  }
  const std::string list = number_list(numbers);
  return fill(numbers.size() == 1 ? texts::kInProblem : texts::kInProblems, {{"list", list}});
}

std::string_view law_name(trajectory::Drag drag) {
  switch (drag) {
    case trajectory::Drag::kLinear:
      return texts::kLinearLaw;
    case trajectory::Drag::kQuadratic:
      return texts::kQuadraticLaw;
    case trajectory::Drag::kNone:
      // A problem without drag has no law to name, so this falls to the empty result below.
      break;
  }
  return {};
}

}  // namespace

std::string not_a_number(std::string_view token, quoting::Source source, std::string_view about,
                         std::string_view example) {
  return fill(texts::kNotANumber,
              {{"about", about}, {"token", quoting::quoted(token, source)}, {"example", example}});
}

// The limit comes from the token reader's own constant, so the message follows a change of it. The
// token is not quoted.
std::string token_too_long(std::string_view about, std::string_view example) {
  return fill(
      texts::kTokenTooLong,
      {{"about", about}, {"max", std::to_string(input::kMaxTokenLength)}, {"example", example}});
}

std::string not_a_value(std::string_view token, quoting::Source source, std::string_view about,
                        std::string_view example) {
  return fill(texts::kNotAValue,
              {{"about", about}, {"token", quoting::quoted(token, source)}, {"example", example}});
}

std::string infinite_value(std::string_view token, quoting::Source source, std::string_view about,
                           std::string_view example) {
  return fill(texts::kInfiniteValue,
              {{"about", about}, {"token", quoting::quoted(token, source)}, {"example", example}});
}

// Two wordings, because zero is an acceptable answer for one kind of question and not for the
// other. The flag must match the one used for the check.
std::string not_positive(std::string_view token, quoting::Source source, std::string_view about,
                         bool may_be_zero) {
  return fill(may_be_zero ? texts::kNegativeRefused : texts::kNotPositiveRefused,
              {{"about", about}, {"token", quoting::quoted(token, source)}});
}

std::string too_many_refusals() {
  return fill(texts::kTooManyRefusals,
              {{"times", number_text::counted(trajectory::kMostRefusalsInARow, texts::kTimes)}});
}

std::string table_broke_off(int number, std::string_view reason) {
  return fill(texts::kTableBrokeOff, {{"n", std::to_string(number)},
                                      {"file", trajectory::problem(number).file_name},
                                      {"reason", reason}});
}

// Zero means there is no error to report and gives the plain message. Any other number means the
// file could not be emptied and takes the common form of file errors.
std::string left_empty(int number, int error_number) {
  const std::string_view file = trajectory::problem(number).file_name;
  if (error_number == 0) return fill(texts::kLeftEmpty, {{"file", file}});
  return file_error(texts::kNotEmptied, file, error_number);
}

namespace {

// Yields a ready fragment or nothing, so a template can hold one placeholder for the reason and
// still read well without it.
std::string reason_of(int error_number) {
  return error_number != 0 ? fill(texts::kReason, {{"reason", system_reason::text(error_number)}})
                           : std::string();
}

}  // namespace

std::string folder_not_locked(int error_number) {
  return fill(texts::kFolderNotLocked, {{"reason", reason_of(error_number)}});
}

std::string folder_not_locked_for_reading(std::string_view dir, int error_number) {
  return fill(texts::kPlotFolderNotLocked, {{"dir", dir}, {"reason", reason_of(error_number)}});
}

std::string run_stopped(std::string_view reason) {
  return fill(texts::kRunStopped, {{"reason", reason}});
}

std::string failure_reason(const std::exception& error) {
  // Running out of memory is recognised by its type and gets fixed words. Other exceptions are
  // described by their own `what()` text.
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return std::string(texts::kOutOfMemory);
  }
  return fill(texts::kUnexpected, {{"what", error.what()}});
}

// For a failure that offers no exception object to ask, so a question mark stands where the
// description would be.
std::string failure_reason() { return fill(texts::kUnexpected, {{"what", "?"}}); }

std::string output_failed(int error_number, bool tables_complete) {
  // A pipe whose reader has gone is what the console meets most (trajectory
  // | head); for a file it stays in the system's words.
  const std::string why =
      error_number == EPIPE ? std::string(texts::kBrokenPipe) : system_reason::text(error_number);
  // With error number zero the text looked up above is dropped and the sentence ends without a
  // reason.
  const std::string reason = error_number != 0 ? fill(texts::kReason, {{"reason", why}}) : "";
  // The wording depends on whether the tables were finished, since losing the console output does
  // not by itself mean that the files are incomplete.
  return fill(tables_complete ? texts::kOutputFailedTablesComplete : texts::kOutputFailed,
              {{"reason", reason}});
}

std::string status_lines(std::span<const texts::ExitStatus> statuses, std::string_view refusals) {
  std::string lines;
  for (const texts::ExitStatus& s : statuses) {
    // The refusal count is put in before the indentation, so the line breaks are searched for in
    // the final wording.
    std::string meaning = fill(s.meaning, {{"refusals", refusals}});
    // A meaning of several lines is aligned under its first one: "a", line break, "b" gets the
    // indent inserted before "b". The search resumes after the break just handled, so it is not
    // found twice.
    for (std::size_t at = meaning.find('\n'); at != std::string::npos;
         at = meaning.find('\n', at + 1)) {
      meaning.insert(at + 1, texts::kStatusIndent);
    }
    lines += fill(texts::kStatusLine, {{"status", std::to_string(s.status)}, {"meaning", meaning}});
  }
  return lines;
}

// One line is made per entry of `kProblems`, and the refusal limit is read from its constant, so
// both follow changes made there.
std::string help() {
  std::string tables;
  for (const trajectory::Problem& p : trajectory::kProblems) {
    tables += fill(texts::kHelpTable,
                   {{"file", p.file_name}, {"model", texts::model_words(p.number).help}});
  }
  const std::string refusals = std::to_string(trajectory::kMostRefusalsInARow);
  return fill(texts::kHelp,
              {{"tables", tables}, {"statuses", status_lines(texts::kExitStatuses, refusals)}});
}

// Names the first and last file of the problem list, which therefore must not be empty and should
// be ordered as the range suggests.
std::string table_range() {
  return fill(texts::kTableRange, {{"first", trajectory::kProblems.front().file_name},
                                   {"last", trajectory::kProblems.back().file_name}});
}

std::string table_list() {
  std::string list;
  for (const trajectory::Problem& p : trajectory::kProblems) {
    list += fill(texts::kListedTable, {{"file", p.file_name}});
  }
  return list;
}

std::string plot_help() {
  // The pair is optional. Without one both numbers are filled in as empty text, and the pointers
  // inside it are not touched.
  const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair();
  return fill(texts::kPlotHelp, {{"tables", table_range()},
                                 {"statuses", status_lines(texts::kPlotExitStatuses)},
                                 {"verlet", pair ? std::to_string(pair->verlet->number) : ""},
                                 {"exact", pair ? std::to_string(pair->exact->number) : ""}});
}

std::string version(std::string_view program) {
  return fill(texts::kVersion, {{"program", program}, {"version", kVersion}});
}

std::string refused_argument(std::string_view program, std::string_view argument,
                             quoting::Source source) {
  return fill(texts::kRefusedArgument,
              {{"argument", quoting::quoted(argument, source)}, {"program", program}});
}

// The reason is included whatever the error number, unlike in `file_error`, so this is meant for a
// real system failure. The folder name is quoted as UTF-8.
std::string cannot_make_folder(std::string_view folder, int error_number) {
  return fill(texts::kCannotMakeFolder,
              {{"dir", quoting::quoted(folder, quoting::Source::kUtf8)},
               {"reason", fill(texts::kReason, {{"reason", system_reason::text(error_number)}})}});
}

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kGibibyte = std::uint64_t{1} << 30;
  // Exact multiples of a gibibyte are shortened, so 3221225472 becomes 3 of them; other sizes stay
  // in bytes. The lower bound keeps zero from being shown as zero gibibytes.
  if (bytes >= kGibibyte && bytes % kGibibyte == 0) {
    return fill(texts::kGibibytes, {{"n", std::to_string(bytes / kGibibyte)}});
  }
  return fill(texts::kBytes, {{"n", std::to_string(bytes)}});
}

std::string number_list(std::span<const int> numbers) {
  std::string list;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The separator goes before each number but the first, and the last number gets its own. For
    // 2, 3 and 4 the ordinary separator stands before 3 and the final one before 4; two numbers
    // use just the final one.
    if (i > 0) list += i + 1 == numbers.size() ? texts::kListLast : texts::kListSeparator;
    list += std::to_string(numbers[i]);
  }
  return list;
}

// The counterpart of `step_at_most` for advice where a smaller step would fail: it rounds up, to
// `digits` significant digits.
std::string step_at_least(double value, int digits) {
  if (!(value > 0) || !std::isfinite(value)) return quantity(value);
  const int magnitude = static_cast<int>(std::floor(std::log10(value)));
  // For 0.0123456 and 3 digits the magnitude is -2 and the unit 0.0001. The quotient 123.456 goes
  // up to 124, giving 0.0124 with 4 decimals.
  const double unit = std::pow(10.0, magnitude - (digits - 1));
  // The factor just below 1 stops a quotient that exceeds a whole number by rounding error alone
  // from being raised a full unit.
  const double up = std::ceil(value / unit * (1 - 1e-12)) * unit;
  // Written out, as a step is typed: "0,0000002", not "2e-07".
  return number_text::fixed(up, std::max(0, digits - 1 - magnitude), true);
}

std::string too_long_warning(int number, double rows, double whole_dt, std::uint64_t max_bytes) {
  // A step of zero or less means there is none to recommend, and the sentence of advice is left
  // out. Otherwise it is rounded up, because a smaller step makes more rows and could overflow the
  // file again.
  const std::string advice =
      whole_dt > 0 ? fill(texts::kWholeTableStep, {{"better", step_at_least(whole_dt, 3)}}) : "";
  return fill(texts::kTooLong, {{"n", std::to_string(number)},
                                {"rows", quantity(rows)},
                                {"size", size_text(max_bytes)},
                                {"advice", advice}});
}

std::string warning(const trajectory::Warning& w, std::uint64_t max_bytes) {
  using trajectory::Concern;
  using trajectory::Drag;
  using trajectory::Problem;
  switch (w.concern) {
    case Concern::kNoFlight:
      return std::string(texts::kNoFlight);
    case Concern::kNegativeStep:
      return fill(texts::kNegativeStep, {{"dt", input_value(w.value)}});
    case Concern::kNegativeMass:
      // The problems named are those with any drag law, picked from the list by the predicate.
      return fill(
          texts::kNegativeMass,
          {{"mass", input_value(w.value)},
           {"problems", in_problems([](const Problem& p) { return p.drag != Drag::kNone; })}});
    case Concern::kNegativeDrag:
      // The same drag value selects the law's name and the problems listed, so the two cannot
      // disagree.
      return fill(texts::kNegativeDrag,
                  {{"law", law_name(w.drag)},
                   {"k", input_value(w.value)},
                   {"problems", in_problems([&w](const Problem& p) { return p.drag == w.drag; })}});
    case Concern::kFewRows:
      // A separate template is used when no step helps. The row count loses its fraction before
      // `counted` matches the noun to it, so it must be non-negative.
      return fill(
          w.better_dt > 0 ? texts::kFewRows : texts::kFewRowsNoStep,
          {{"dt", input_value(w.dt)},
           {"n", std::to_string(w.problem)},
           {"rows", number_text::counted(static_cast<std::uint64_t>(w.value), texts::kRows)},
           {"flight", quantity(w.flight)},
           {"better", step_at_most(w.better_dt)},
           {"fewest", std::to_string(trajectory::kFewestRows)}});
    case Concern::kTooLong:
      return too_long_warning(w.problem, w.value, w.better_dt, max_bytes);
  }
  // Each listed concern returns inside the switch, so this is reached just by a value outside
  // those cases.
  return {};
}

namespace {

// A figure of the accuracy warning: the table's value, the true one and
// the difference in per cent, signed.
std::string figure(std::string_view text, double table, double truth) {
  // The sign of the relative error is kept for the text, while the comparisons with the tolerance
  // below use its magnitude.
  const double percent = trajectory::relative_error(table, truth) * 100;
  // As many decimals as it takes for the figure shown to lie on the same
  // side of the tolerance as the figure itself, and not on it: -1,03 % is
  // not "-1,0 %" beside "more than 1 %".
  const double limit = trajectory::kTolerance * 100;
  int decimals = 1;
  // With a limit of 1 and a figure of -1.03, one decimal shows 1.0, which equals the limit, so a
  // second is tried; 1.03 lies above it, as the figure does, and the loop stops. If three decimals
  // are not enough, four are used without a further test.
  for (; decimals < 4; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    const double shown = std::round(std::fabs(percent) * scale) / scale;
    if (shown != limit && (shown > limit) == (std::fabs(percent) > limit)) break;
  }
  std::string difference = number_text::fixed(percent, decimals);
  // A positive difference gets an explicit plus. One shown as "0,0" gets no sign, since it would
  // claim a direction that the digits do not show.
  if (difference.front() != '-' && difference != "0,0")
    difference = std::string("+").append(difference);
  return fill(text, {{"table", number_text::significant(table, 5)},
                     {"truth", number_text::significant(truth, 5)},
                     {"difference", difference}});
}

}  // namespace

// Three texts in order of how much could be measured: no check, a table with nothing but the
// launch, then the full comparison. The first two return before the table's figures are read.
std::string accuracy_warning(const trajectory::Accuracy& a, std::uint64_t max_bytes) {
  const trajectory::Problem& p = trajectory::problem(a.problem);
  const std::string tolerance = number_text::significant(trajectory::kTolerance * 100, 3);
  // The step is given as typed, without rounding in this function, and is empty when there is
  // none. The same test picks the template below, so the empty text goes with wording meant for
  // it.
  const std::string better = a.better_dt > 0 ? number_text::as_typed(a.better_dt) : std::string();
  if (a.unchecked) {
    return fill(texts::kUnchecked, {{"n", std::to_string(a.problem)}, {"file", p.file_name}});
  }
  // There is no flight in the table to compare, so just the true flight time is given, to show how
  // the step relates to it.
  if (a.launch_only) {
    return fill(a.better_dt > 0 ? texts::kBelowAtOnce : texts::kBelowAtOnceNoStep,
                {{"n", std::to_string(a.problem)},
                 {"dt", input_value(a.dt)},
                 {"file", p.file_name},
                 {"flight", number_text::significant(a.truth.time, 3)},
                 {"better", better},
                 {"tolerance", tolerance},
                 {"size", size_text(max_bytes)}});
  }
  std::string figures = figure(texts::kFlightTimeFigure, a.table.time, a.truth.time);
  // The range is left out when it was not compared. The same flag chooses between "all three" and
  // "both" below, which has to match the number of figures listed.
  if (a.range_compared) {
    figures += ", " + figure(texts::kRangeFigure, a.table.range, a.truth.range);
  }
  figures += ", " + figure(texts::kApexFigure, a.table.apex, a.truth.apex);
  return fill(a.better_dt > 0 ? texts::kInaccurate : texts::kInaccurateNoStep,
              {{"n", std::to_string(a.problem)},
               {"dt", input_value(a.dt)},
               {"file", p.file_name},
               {"tolerance", tolerance},
               {"figures", figures},
               {"all", a.range_compared ? texts::kAllThreeFigures : texts::kBothFigures},
               {"better", better},
               {"size", size_text(max_bytes)}});
}

// The file name comes from the problem list by number. `folder` matters to failures alone, where
// it lets `file_error` say which folder denied access.
Message table_ending(int number, const table::Outcome& outcome, std::string_view folder) {
  const trajectory::Problem& p = trajectory::problem(number);
  const std::string n = std::to_string(number);
  switch (outcome.ending) {
    case table::Ending::kComplete:
      return {console::Stream::kOut, fill(texts::kSolved, {{"n", n}, {"file", p.file_name}})};
    case table::Ending::kCut:
      return {console::Stream::kErr,
              fill(texts::kCut,
                   {{"n", n}, {"file", p.file_name}, {"size", size_text(outcome.max_bytes)}})};
    case table::Ending::kFailed:
      // Goes on to the return below, where the failed operation selects the template that
      // `file_error` fills.
      break;
  }
  return {console::Stream::kErr,
          file_error(outcome.failed == table::Operation::kCreate ? texts::kCannotCreate
                                                                 : texts::kCannotWrite,
                     p.file_name, outcome.error_number, folder)};
}

std::string file_error(std::string_view what, std::string_view name, int error_number,
                       std::string_view folder) {
  std::string why = system_reason::text(error_number);
  // When access is denied and the folder is known, words about that folder replace the system's
  // reason.
  if ((error_number == EACCES || error_number == EPERM) && !folder.empty()) {
    // Whether the file was being read is told from the template itself, compared by content. A new
    // template for reading has to be added here, or its message will speak of write access.
    const bool reading = what == texts::kCannotOpen || what == texts::kCannotRead;
    why = fill(reading ? texts::kNoReadAccess : texts::kNoWriteAccess, {{"folder", folder}});
  }
  // The reason was looked up before this test and is discarded when the error number is zero.
  const std::string reason = error_number != 0 ? fill(texts::kReason, {{"reason", why}}) : "";
  return fill(what, {{"file", name}, {"reason", reason}});
}

// Numbers the tables by position, so the span must be in problem order. Each one shows completion,
// a percentage or mebibytes, in that order of preference.
std::string progress_line(std::span<const TableProgress> tables) {
  std::string line;
  int number = 0;
  for (const TableProgress& table : tables) {
    std::string state;
    if (table.done) {
      state = texts::kProgressDone;
    } else if (table.expected_rows && *table.expected_rows >= 1) {
      // Whichever comes first, the landing or the size limit, ends it.
      const double of_rows = static_cast<double>(table.rows) / *table.expected_rows;
      // The larger share wins: 250 rows of 1000 is 0.25, but 600 MiB of 1024 is about 0.586, so 58
      // % is shown.
      const double of_bytes =
          static_cast<double>(table.bytes) / static_cast<double>(table.max_bytes);
      // Held at 99 because the expected row count may be too low; just `done` announces the end.
      const double percent = std::min(99.0, std::floor(100 * std::max(of_rows, of_bytes)));
      state =
          fill(texts::kProgressPercent, {{"percent", std::to_string(static_cast<int>(percent))}});
    } else {
      // Used when the row count is unknown or below 1, where a share of rows would mean nothing.
      // Both sizes are whole mebibytes, rounded down.
      state =
          fill(texts::kProgressMebibytes, {{"written", std::to_string(table.bytes / kMebibyte)},
                                           {"limit", std::to_string(table.max_bytes / kMebibyte)}});
    }
    line += fill(texts::kProgressTable, {{"n", std::to_string(++number)}, {"state", state}});
  }
  return fill(texts::kProgress, {{"tables", line}});
}

}  // namespace report
