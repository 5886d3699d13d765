// trajectory-plot: draws the tables of one or more runs as one picture,
// says on stdout what each table shows, writes the tables as a spreadsheet
// file when asked, and says what it could not do.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "command_line.h"
#include "console.h"
#include "convergence.h"
#include "csv_export.h"
#include "flight_text.h"
#include "number_text.h"
#include "platform.h"
#include "plot_options.h"
#include "report.h"
#include "run_reading.h"
#include "summary.h"
#include "svg_chart.h"
#include "table_curve.h"
#include "template_fill.h"
#include "throw_groups.h"
#include "trajectory_problems.h"
#include "workers.h"

namespace {

namespace fs = std::filesystem;
using template_fill::fill;
using trajectory::kProblems;

constexpr std::string_view kProgram = "trajectory-plot";

// Exit statuses.
constexpr int kAllDone = 0;
constexpr int kNothingDrawn = 1;
constexpr int kSomeMissing = 2;
constexpr int kWrongArguments = 3;
constexpr int kConsoleFailed = 4;  // all done, but the console did not take all it was told

void say(console::Stream stream, std::string_view utf8_text) {
  (void)console::write(stream, utf8_text);  // a refusal is kept for the exit status
}

// A file's name as the console, the picture and the CSV show it.
std::string name_text(const fs::path& path) { return plot::shown_name(platform::path_text(path)); }

// "what name: reason" on stderr; the reason only where the system gave one.
void report_error(std::string_view what, const fs::path& path, int error_number) {
  std::error_code error;
  const fs::path folder = fs::absolute(path, error).parent_path();
  say(console::Stream::kErr,
      report::file_error(what, name_text(path), error_number,
                         error ? std::string() : platform::path_text(folder)));
}

void report_reading(const fs::path& path, const plot::CurveReading& reading) {
  switch (reading.failure) {
    case plot::ReadFailure::kNone:
      return;
    case plot::ReadFailure::kCannotOpen:
      report_error(texts::kCannotOpen, path, reading.error_number);
      return;
    case plot::ReadFailure::kCannotRead:
      report_error(texts::kCannotRead, path, reading.error_number);
      return;
    case plot::ReadFailure::kUtf16:
      say(console::Stream::kErr, fill(texts::kUtf16Table, {{"file", name_text(path)}}));
      return;
    case plot::ReadFailure::kNotATable:
      say(console::Stream::kErr, fill(texts::kNotATable, {{"file", name_text(path)},
                                                          {"line", std::to_string(reading.line)}}));
      return;
    case plot::ReadFailure::kNoRows:
      say(console::Stream::kErr, fill(texts::kNoRows, {{"file", name_text(path)}}));
      return;
  }
}

// The path of a table in a run's directory; the bare name for the current
// directory when none was given, as the messages have always named it.
fs::path table_path(const std::optional<fs::path>& dir, std::string_view name) {
  return dir ? *dir / fs::path(name) : fs::path(name);
}

int refuse(const plot::PlotOptions& options) {
  const quoting::Source source = quoting::Source::kUtf8;  // the arguments are UTF-8
  if (options.missing_value) {
    say(console::Stream::kErr,
        fill(texts::kNeedsValue,
             {{"option", quoting::quoted(options.refused, source)}, {"program", kProgram}}));
  } else {
    say(console::Stream::kErr, report::refused_argument(kProgram, options.refused, source));
  }
  return kWrongArguments;
}

// The summary on the console: the lines of each run, indented under its
// heading where there are several, then the orders between the runs.
void say_summary(const std::vector<plot::SummaryLine>& summary, bool several) {
  using Kind = plot::SummaryLine::Kind;
  const std::string_view indent = several ? texts::kIndent : std::string_view();
  for (const plot::SummaryLine& line : summary) {
    switch (line.kind) {
      case Kind::kHeading:
        say(console::Stream::kOut, fill(texts::kRunHeadingLine, {{"heading", line.text}}));
        break;
      case Kind::kFlight:
        say(console::Stream::kOut,
            fill(texts::kSummaryLine, {{"indent", indent},
                                       {"n", std::to_string(kProblems[line.problem].number)},
                                       {"line", line.text}}));
        break;
      case Kind::kNoTable:  // why, the errors have told
        break;
      case Kind::kThrow:
      case Kind::kTerminal:
      case Kind::kDeviation:
      case Kind::kNoDeviation:
      case Kind::kEstimate:
      case Kind::kFinest:
        say(console::Stream::kOut,
            fill(texts::kSummaryNote, {{"indent", indent}, {"line", line.text}}));
        break;
      case Kind::kOrder:
      case Kind::kEstimatedOrder:
        say(console::Stream::kOut,
            fill(texts::kSummaryNote, {{"indent", ""}, {"line", line.text}}));
        break;
    }
  }
}

// Whether writing `a` would change `b`: the same file (by a hard or a
// symbolic link too), or the same name, made or not.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) ||
         platform::same_name(plot::file_name_of(a), plot::file_name_of(b));
}

// An output that would take the place of a table of a run, or of the other
// output, is refused; true when none does.
bool outputs_apart(const fs::path& picture, const std::optional<fs::path>& csv,
                   const std::vector<std::optional<fs::path>>& dirs) {
  struct Output {
    std::string_view what;
    const fs::path* path;
  };
  std::vector<Output> outputs = {{texts::kPictureOutput, &picture}};
  if (csv) outputs.push_back({texts::kCsvOutput, &*csv});
  for (const Output& output : outputs) {
    for (const std::optional<fs::path>& dir : dirs) {
      for (const trajectory::Problem& p : kProblems) {
        const fs::path table = table_path(dir, p.file_name);
        if (!same_file(*output.path, table)) continue;
        say(console::Stream::kErr, fill(texts::kOutputIsTable, {{"output", output.what},
                                                                {"file", name_text(*output.path)},
                                                                {"table", name_text(table)}}));
        return false;
      }
    }
  }
  if (csv && same_file(picture, *csv)) {
    say(console::Stream::kErr,
        fill(texts::kOutputsSame, {{"picture", name_text(picture)}, {"csv", name_text(*csv)}}));
    return false;
  }
  return true;
}

// "a", "a и b", "a, b и c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? texts::kListLast : texts::kListSeparator;
    text += items[i];
  }
  return text;
}

// Tables of a run's folder whose times are not those of the others: left by
// another run of trajectory.  The warning that names them, or nothing.
std::string mixed_steps(const plot::Run& run, const std::optional<fs::path>& dir) {
  const auto& curves = run.curves;
  auto timed = [&curves](std::size_t i) { return curves[i] && !curves[i]->grid.empty(); };
  // The grid most tables share (the first one's, among as many).
  std::optional<std::size_t> shared;
  std::size_t most = 0;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (!timed(i)) continue;
    std::size_t sharing = 0;
    for (std::size_t j = 0; j < curves.size(); ++j) {
      if (timed(j) && plot::same_grid(*curves[i], *curves[j])) ++sharing;
    }
    if (!shared || sharing > most) {
      shared = i;
      most = sharing;
    }
  }
  std::vector<std::string> others;
  for (std::size_t i = 0; shared && i < curves.size(); ++i) {
    if (!timed(i) || plot::same_grid(*curves[*shared], *curves[i])) continue;
    others.push_back(
        fill(texts::kTableStep, {{"file", kProblems[i].file_name},
                                 {"dt", number_text::as_typed(plot::grid_step(*curves[i]))}}));
  }
  if (others.empty()) return {};
  const std::string folder =
      dir ? fill(texts::kInFolder, {{"dir", run.label}}) : std::string(texts::kInCurrentFolder);
  return fill(texts::kMixedSteps,
              {{"folder", folder},
               {"tables", listed(others)},
               {"dt", number_text::as_typed(plot::grid_step(*curves[*shared]))}});
}

// A CSV longer than a spreadsheet shows: the warning, with the step at
// which the finest run's table would fit, where it is known.
std::string csv_too_long(const std::vector<plot::Run>& runs, const plot::CsvResult& csv) {
  double finest = 0;
  for (const plot::Run& run : runs) {
    for (const auto& curve : run.curves) {
      if (!curve || curve->grid.empty()) continue;
      const double step = plot::grid_step(*curve);
      if (step > 0 && std::isfinite(step) && (finest == 0 || step < finest)) finest = step;
    }
  }
  std::string advice;
  if (finest > 0) {
    // The lines fall in proportion to the step; a little room for the header.
    const double fits = finest * static_cast<double>(csv.lines) /
                        static_cast<double>(plot::kSpreadsheetLines - 1) * 1.001;
    advice = fill(texts::kCsvFitsStep, {{"better", report::step_at_least(fits, 2)}});
  }
  return fill(texts::kCsvTooLong, {{"advice", advice}});
}

// Everything trajectory-plot does; its exit status.
int draw(int argc, char** argv) {
  const command_line::Arguments arguments(argc, argv);
  const plot::PlotOptions options = plot::parse_options(arguments.argc(), arguments.argv());
  switch (options.request) {
    case plot::Request::kHelp:
      say(console::Stream::kOut, report::plot_help());
      return kAllDone;
    case plot::Request::kVersion:
      say(console::Stream::kOut, report::version(kProgram));
      return kAllDone;
    case plot::Request::kRefused:
      return refuse(options);
    case plot::Request::kDraw:
      break;
  }
  // The models drawn: all, or those named.
  plot::ModelChoice models = plot::all_models();
  if (!options.models.empty()) {
    models.fill(false);
    for (const int number : options.models) {
      if (number > static_cast<int>(kProblems.size())) {
        say(console::Stream::kErr,
            report::refused_argument(kProgram, options.models_text, quoting::Source::kUtf8));
        return kWrongArguments;
      }
      models[static_cast<std::size_t>(number - 1)] = true;
    }
  }
  // The directories as the system names them; none: the current one.
  std::vector<std::optional<fs::path>> dirs;
  for (const std::string& dir : options.dirs) {
    const fs::path path = platform::path_from_utf8(dir);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      // Something there that is not a folder, or nothing at all.
      const bool exists = fs::exists(fs::symlink_status(path, error));
      say(console::Stream::kErr,
          fill(exists ? texts::kNotAFolder : texts::kNoSuchFolder,
               {{"dir", quoting::quoted(dir, quoting::Source::kUtf8)}, {"program", kProgram}}));
      return kWrongArguments;
    }
    dirs.emplace_back(path);
  }
  const bool given = !dirs.empty();
  if (!given) dirs.emplace_back(std::nullopt);
  const fs::path picture = platform::path_from_utf8(options.picture);
  const std::optional<fs::path> csv_path =
      options.csv ? std::optional<fs::path>(platform::path_from_utf8(*options.csv)) : std::nullopt;
  if (!outputs_apart(picture, csv_path, dirs)) return kWrongArguments;

  const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair();
  std::vector<plot::CsvRun> csv_runs;
  for (const std::optional<fs::path>& dir : dirs) {
    plot::CsvRun csv_run{dir ? name_text(*dir) : std::string("."), {}};
    for (const trajectory::Problem& p : kProblems) {
      csv_run.tables.push_back(table_path(dir, p.file_name));
    }
    csv_runs.push_back(std::move(csv_run));
  }
  // A CSV that takes its target's place only when complete is written from
  // the same reading as the picture; into a device or a pipe, only once
  // the picture is there.
  std::optional<plot::CsvDraft> csv_draft;
  if (csv_path && plot::written_aside(*csv_path)) csv_draft.emplace(*csv_path, csv_runs);
  // One pool for the whole run: with this thread, as many threads as
  // cores, however many folders.
  flow::Workers workers(std::max(platform::usable_cores(), 1U) - 1);
  // Each folder is read while no trajectory run writes it, so that only
  // whole runs are read; the locks go once the tables are read.
  std::vector<platform::FolderLock> locks;
  locks.reserve(dirs.size());
  std::vector<fs::path> table_names(kProblems.size());
  std::transform(kProblems.begin(), kProblems.end(), table_names.begin(),
                 [](const trajectory::Problem& p) {
                   return platform::path_from_utf8(std::string(p.file_name));
                 });
  for (std::size_t r = 0; r < dirs.size(); ++r) {
    locks.push_back(platform::lock_folder(
        dirs[r] ? *dirs[r] : fs::path("."), platform::FolderUse::kRead, table_names, [] {
          static bool said = false;
          if (!said) {
            say(console::Stream::kErr, texts::kPlotWaitingForFolder);
          }
          said = true;
        }));
    if (!locks.back().held()) {
      say(console::Stream::kErr,
          report::folder_not_locked_for_reading(csv_runs[r].label, locks.back().error_number()));
    }
  }
  std::vector<plot::RunReading> readings =
      plot::read_runs(csv_runs, pair, csv_draft ? &*csv_draft : nullptr, workers);
  locks.clear();

  std::vector<plot::Run> runs;
  int drawn = 0;
  int missing = 0;
  int unreadable = 0;  // tables that are there, but could not be read
  int unfinished = 0;  // tables drawn that end in the air or whose time goes back
  for (std::size_t r = 0; r < dirs.size(); ++r) {
    const std::optional<fs::path>& dir = dirs[r];
    plot::Run run;
    run.label = csv_runs[r].label;
    for (std::size_t i = 0; i < kProblems.size(); ++i) {
      const fs::path& path = csv_runs[r].tables[i];
      plot::CurveReading& reading = readings[r].tables[i];
      report_reading(path, reading);
      if (reading.curve) {
        ++drawn;
        // Drawn, but not a whole table of one run: the status says so.
        const plot::TableEnd end = reading.curve->summary.end;
        if (end == plot::TableEnd::kTimeBack || end == plot::TableEnd::kInFlight) ++unfinished;
      } else {
        ++missing;
        const bool absent =
            reading.failure == plot::ReadFailure::kCannotOpen && reading.error_number == ENOENT;
        if (!absent) ++unreadable;
      }
      run.curves[i] = std::move(reading.curve);
    }
    run.deviation = std::move(readings[r].deviation);
    run.grids_differ = readings[r].grids_differ;
    if (const std::string warning = mixed_steps(run, dir); !warning.empty()) {
      say(console::Stream::kErr, warning);
    }
    runs.push_back(std::move(run));
  }
  // Each run's throw, side by side: a Verlet table's fit takes its steps.
  {
    std::vector<std::function<void()>> recoveries(runs.size());
    std::transform(runs.begin(), runs.end(), recoveries.begin(), [](plot::Run& run) {
      return std::function<void()>(
          [&run] { run.recovered = plot::recover_throw(plot::samples_of(run)); });
    });
    workers.run_jobs(std::move(recoveries));
  }
  plot::group_by_throw(runs);
  plot::estimate_errors(runs);
  if (drawn == 0) {
    // Tables that are there but unreadable are not "no table at all".
    const std::string_view why = unreadable > 0 ? texts::kNoTableRead
                                 : given        ? texts::kNoTablesIn
                                                : texts::kNoTables;
    say(console::Stream::kErr, fill(why, {{"tables", report::table_range()}}));
    return kNothingDrawn;
  }
  const std::vector<plot::SummaryLine> summary = plot::summarize(runs);
  say_summary(summary, runs.size() > 1);

  const std::string svg = plot::render_svg(runs, summary, models);
  plot::WriteResult written = plot::write_file(picture, svg);
  if (written.failure != plot::WriteFailure::kNone && csv_draft) {
    // The CSV written beside may have taken the room the picture needed:
    // without it, as ever, the picture comes first.
    csv_draft.reset();
    if (plot::written_aside(picture)) written = plot::write_file(picture, svg);
  }
  if (written.failure != plot::WriteFailure::kNone) {
    report_error(texts::kCannotWrite, picture, written.error_number);
    return kNothingDrawn;
  }
  say(console::Stream::kOut, fill(texts::kPictureWritten, {{"file", name_text(picture)}}));

  bool csv_failed = false;
  if (csv_path) {
    const plot::CsvResult csv =
        csv_draft ? csv_draft->finish() : plot::write_csv(*csv_path, csv_runs);
    if (csv.write.failure != plot::WriteFailure::kNone) {
      report_error(texts::kCannotWrite, *csv_path, csv.write.error_number);
      csv_failed = true;
    } else {
      if (csv.lines > plot::kSpreadsheetLines) say(console::Stream::kErr, csv_too_long(runs, csv));
      say(console::Stream::kOut, fill(texts::kCsvWritten, {{"file", name_text(*csv_path)}}));
    }
  }
  return missing == 0 && unfinished == 0 && !csv_failed ? kAllDone : kSomeMissing;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  // The picture and the CSV do not depend on the console: a pipe closed
  // early (trajectory-plot | head -1) stops none of them, but the status
  // says that not everything was shown.
  int status = kNothingDrawn;
  try {
    status = draw(argc, argv);
  } catch (const std::exception& error) {
    // Out of memory, or of threads: whatever was being written aside has
    // gone with the unwinding, and what was there stays.
    say(console::Stream::kErr,
        template_fill::fill(texts::kPlotStopped, {{"reason", report::failure_reason(error)}}));
  }
  if (const std::optional<console::Failure> failure = console::first_failure()) {
    if (failure->stream == console::Stream::kOut) {
      say(console::Stream::kErr, report::output_failed(failure->error_number, false));
    }
    if (status == kAllDone) status = kConsoleFailed;
  }
  // Double-clicked, the window would close before its summary or its error
  // could be read.
  console::pause_if_own_window(texts::kPauseInvitation);
  return status;
}
