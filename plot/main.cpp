// trajectory-plot: draws the tables of one or more runs as one picture,
// says on stdout what each table shows, writes the tables as a spreadsheet
// file when asked, and says what it could not do.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "command_line.h"
#include "console.h"
#include "csv_export.h"
#include "flight_text.h"
#include "platform.h"
#include "plot_options.h"
#include "report.h"
#include "svg_chart.h"
#include "table_curve.h"
#include "template_fill.h"
#include "trajectory_problems.h"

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

void say(console::Stream stream, std::string_view utf8_text) { console::write(stream, utf8_text); }

// "what name: reason" on stderr; the reason only where the system gave one.
void report_error(std::string_view what, const fs::path& path, int error_number) {
  say(console::Stream::kErr, report::file_error(what, platform::path_text(path), error_number));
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
      say(console::Stream::kErr, fill(texts::kUtf16Table, {{"file", platform::path_text(path)}}));
      return;
    case plot::ReadFailure::kNotATable:
      say(console::Stream::kErr, fill(texts::kNotATable, {{"file", platform::path_text(path)},
                                                          {"line", std::to_string(reading.line)}}));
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

// The summary: what each table shows, the same numbers as the legend.
void say_summary(const std::vector<plot::Run>& runs) {
  const bool several = runs.size() > 1;
  const std::string_view indent = several ? texts::kIndent : std::string_view();
  for (const plot::Run& run : runs) {
    if (several)
      say(console::Stream::kOut,
          fill(texts::kRunHeadingLine, {{"heading", plot::run_heading(run)}}));
    for (std::size_t i = 0; i < run.curves.size(); ++i) {
      if (!run.curves[i]) continue;
      say(console::Stream::kOut,
          fill(texts::kSummaryLine, {{"indent", indent},
                                     {"n", std::to_string(kProblems[i].number)},
                                     {"model", kProblems[i].name},
                                     {"summary", plot::summary_text(run.curves[i]->summary)}}));
    }
    if (run.deviation) {
      say(console::Stream::kOut,
          fill(texts::kDeviationLine,
               {{"indent", indent}, {"deviation", plot::deviation_text(*run.deviation)}}));
    }
  }
  for (std::size_t r = 1; r < runs.size(); ++r) {
    const plot::Run& a = runs[r - 1];
    const plot::Run& b = runs[r];
    const double dt_a = plot::run_step(a);
    const double dt_b = plot::run_step(b);
    if (a.deviation && b.deviation && dt_a > 0 && dt_b > 0 && dt_a != dt_b) {
      say(console::Stream::kOut,
          plot::order_line(dt_a, a.deviation->largest, dt_b, b.deviation->largest));
    }
  }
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
  // The directories as the system names them; none: the current one.
  std::vector<std::optional<fs::path>> dirs;
  for (const std::string& dir : options.dirs) {
    const fs::path path = platform::path_from_utf8(dir);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      say(console::Stream::kErr,
          fill(texts::kNotAFolder,
               {{"dir", quoting::quoted(dir, quoting::Source::kUtf8)}, {"program", kProgram}}));
      return kWrongArguments;
    }
    dirs.emplace_back(path);
  }
  const bool given = !dirs.empty();
  if (!given) dirs.emplace_back(std::nullopt);

  const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair();
  std::vector<plot::Run> runs;
  std::vector<plot::CsvRun> csv_runs;
  int drawn = 0;
  int missing = 0;
  int unreadable = 0;  // tables that are there, but could not be read
  for (const std::optional<fs::path>& dir : dirs) {
    plot::Run run;
    run.label = dir ? platform::path_text(*dir) : std::string(".");
    plot::CsvRun csv_run{run.label, {}};
    for (std::size_t i = 0; i < kProblems.size(); ++i) {
      const fs::path path = table_path(dir, kProblems[i].file_name);
      csv_run.tables.push_back(path);
      plot::CurveReading reading = plot::read_curve(kProblems[i], path);
      report_reading(path, reading);
      if (reading.curve) {
        ++drawn;
      } else {
        ++missing;
        const bool absent =
            reading.failure == plot::ReadFailure::kCannotOpen && reading.error_number == ENOENT;
        if (!absent) ++unreadable;
      }
      run.curves[i] = std::move(reading.curve);
    }
    if (pair) {
      run.deviation = plot::verlet_deviation(*pair, table_path(dir, pair->verlet->file_name),
                                             table_path(dir, pair->exact->file_name));
    }
    runs.push_back(std::move(run));
    csv_runs.push_back(std::move(csv_run));
  }
  if (drawn == 0) {
    // Tables that are there but unreadable are not "no table at all".
    const std::string_view why = unreadable > 0 ? texts::kNoTableRead
                                 : given        ? texts::kNoTablesIn
                                                : texts::kNoTables;
    say(console::Stream::kErr, fill(why, {{"tables", report::table_range()}}));
    return kNothingDrawn;
  }
  say_summary(runs);

  const fs::path picture = platform::path_from_utf8(options.picture);
  const plot::WriteResult written = plot::write_file(picture, plot::render_svg(runs));
  if (written.failure != plot::WriteFailure::kNone) {
    report_error(texts::kCannotWrite, picture, written.error_number);
    return kNothingDrawn;
  }
  say(console::Stream::kOut,
      fill(texts::kPictureWritten, {{"file", platform::path_text(picture)}}));

  bool csv_failed = false;
  if (options.csv) {
    const fs::path csv_path = platform::path_from_utf8(*options.csv);
    const plot::CsvResult csv = plot::write_csv(csv_path, csv_runs);
    if (csv.write.failure != plot::WriteFailure::kNone) {
      report_error(texts::kCannotWrite, csv_path, csv.write.error_number);
      csv_failed = true;
    } else {
      if (csv.lines > plot::kSpreadsheetLines) say(console::Stream::kErr, texts::kCsvTooLong);
      say(console::Stream::kOut,
          fill(texts::kCsvWritten, {{"file", platform::path_text(csv_path)}}));
    }
  }
  return missing == 0 && !csv_failed ? kAllDone : kSomeMissing;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  const int status = draw(argc, argv);
  // Double-clicked, the window would close before its summary or its error
  // could be read.
  console::pause_if_own_window(texts::kPauseInvitation);
  return status;
}
