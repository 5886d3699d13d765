// trajectory-plot: draws the tables of one or more runs as one picture,
// says on stdout what each table shows, writes the tables as a spreadsheet
// file when asked, and says what it could not do.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console.h"
#include "cp1251.h"
#include "csv_export.h"
#include "flight_text.h"
#include "platform.h"
#include "plot_options.h"
#include "report.h"
#include "svg_chart.h"
#include "table_curve.h"
#include "table_format.h"

namespace {

// Exit statuses.
constexpr int kAllDone = 0;
constexpr int kNothingDrawn = 1;
constexpr int kSomeMissing = 2;
constexpr int kWrongArguments = 3;

constexpr cp1251::Text kHelp{
    "Использование: trajectory-plot [-o ФАЙЛ] [--csv ФАЙЛ] [ПАПКА...]\n"
    "               trajectory-plot --help | --version\n"
    "\n"
    "Читает таблицы problem1.txt - problem4.txt, которые пишет trajectory, из каждой\n"
    "ПАПКИ (без папок - из текущей) и рисует их одним рисунком SVG: траектории y(x) в\n"
    "одном масштабе по обеим осям, значок на наибольшей высоте каждой модели, а под\n"
    "ними, где у задач 2 и 3 общая сетка времени, расстояние между точками метода\n"
    "Верле и точного решения в зависимости от t. На экран выводится сводка: у каждой\n"
    "таблицы время полёта и дальность (точка падения между строками), наибольшая\n"
    "высота и её время, число строк и чем таблица кончается; для каждой папки -\n"
    "наибольшее отклонение метода Верле, а между соседними папками - наблюдаемый\n"
    "порядок метода log(e1/e2)/log(dt1/dt2).\n"
    "\n"
    "  -o ФАЙЛ     рисунок в ФАЙЛ (без этого - trajectories.svg в текущей папке)\n"
    "  --csv ФАЙЛ  ещё и таблицы одним файлом CSV для Excel и LibreOffice: UTF-8,\n"
    "              поля через \";\", десятичная запятая; строка на момент времени\n"
    "  -h, --help     эта справка\n"
    "  -V, --version  версия программы\n"
    "\n"
    "Коды завершения:\n"
    "  0  всё нарисовано и записано\n"
    "  1  ни одна таблица не прочитана или рисунок не записан (файла не остаётся)\n"
    "  2  рисунок записан, но каких-то таблиц нет, они не читаются или не записан CSV\n"
    "  3  неверные аргументы командной строки; ничего не записано\n"};

constexpr cp1251::Text kCannotOpen{"Ошибка: не удалось открыть файл "};
constexpr cp1251::Text kCannotRead{"Ошибка: не удалось прочитать файл "};
constexpr cp1251::Text kNotATable{"Ошибка: файл "};
constexpr cp1251::Text kNotATableLine{" не похож на таблицу траектории: строка "};
constexpr cp1251::Text kNoTables{
    "Ошибка: в текущей папке нет ни одной таблицы problem1.txt - problem4.txt; рисунок не "
    "создан.\n"};
constexpr cp1251::Text kNoTablesIn{
    "Ошибка: в указанных папках нет ни одной таблицы problem1.txt - problem4.txt; рисунок не "
    "создан.\n"};
constexpr cp1251::Text kCannotWrite{"Ошибка: не удалось записать файл "};
constexpr cp1251::Text kWritten{"Рисунок траекторий записан в файл "};
constexpr cp1251::Text kCsvWritten{"Таблицы для электронной таблицы записаны в файл "};
constexpr cp1251::Text kCsvTooLong{
    "Предупреждение: в файле CSV больше 1 048 576 строк, а Excel и LibreOffice показывают "
    "только первые 1 048 576. С шагом dt побольше таблицы поместятся.\n"};
constexpr cp1251::Text kNotAFolder{"Ошибка: "};
constexpr cp1251::Text kNotAFolderEnd{" - не папка. Справка: trajectory-plot --help\n"};
constexpr cp1251::Text kNeedsValue{"Ошибка: после "};
constexpr cp1251::Text kNeedsValueEnd{" нужно имя файла. Справка: trajectory-plot --help\n"};

void say(console::Stream stream, std::string_view cp1251_text) {
  console::write(stream, cp1251_text);
}

// A line of the summary, which is written in UTF-8.
void say_utf8(std::string_view utf8) {
  say(console::Stream::kOut, cp1251::from_utf8(std::string(utf8) + "\n"));
}

// A file name as the console shows it: names come in the console's own
// encoding, and the messages are CP1251.
std::string display(std::string_view name) {
  return platform::console_is_utf8() ? cp1251::from_utf8(name) : std::string(name);
}

// "what name: reason" on stderr; the reason only where the system gave one.
void report_error(std::string_view what, std::string_view name, int error_number) {
  say(console::Stream::kErr, report::file_error(what, display(name), error_number));
}

void report_reading(std::string_view name, const plot::CurveReading& reading) {
  switch (reading.failure) {
    case plot::ReadFailure::kNone:
      return;
    case plot::ReadFailure::kCannotOpen:
      report_error(kCannotOpen, name, reading.error_number);
      return;
    case plot::ReadFailure::kCannotRead:
      report_error(kCannotRead, name, reading.error_number);
      return;
    case plot::ReadFailure::kNotATable:
      say(console::Stream::kErr, std::string(kNotATable.view()) + display(name) +
                                     std::string(kNotATableLine.view()) +
                                     std::to_string(reading.line) + "\n");
      return;
  }
}

// The path of a table in a run's directory; the bare name for the current
// directory when none was given, as the messages have always named it.
std::string table_path(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  return (std::filesystem::path(dir) / std::filesystem::path(std::string(name))).string();
}

int refuse(const plot::PlotOptions& options) {
  const bool utf8 = platform::console_is_utf8();
  if (options.missing_value) {
    std::string message(kNeedsValue.view());
    message += report::quoted(options.refused, utf8);
    message += kNeedsValueEnd.view();
    say(console::Stream::kErr, message);
  } else {
    say(console::Stream::kErr, report::refused_argument("trajectory-plot", options.refused, utf8));
  }
  return kWrongArguments;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  plot::PlotOptions options = plot::parse_options(argc, argv);
  switch (options.request) {
    case plot::Request::kHelp:
      say(console::Stream::kOut, kHelp);
      return kAllDone;
    case plot::Request::kVersion:
      say(console::Stream::kOut, report::version("trajectory-plot", TRAJECTORY_VERSION));
      return kAllDone;
    case plot::Request::kRefused:
      return refuse(options);
    case plot::Request::kDraw:
      break;
  }
  for (const std::string& dir : options.dirs) {
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
      std::string message(kNotAFolder.view());
      message += report::quoted(dir, platform::console_is_utf8());
      message += kNotAFolderEnd.view();
      say(console::Stream::kErr, message);
      return kWrongArguments;
    }
  }
  const bool given = !options.dirs.empty();
  if (!given) options.dirs.emplace_back();

  std::vector<plot::Run> runs;
  std::vector<plot::CsvRun> csv_runs;
  int drawn = 0;
  int missing = 0;
  for (const std::string& dir : options.dirs) {
    plot::Run run;
    run.label = given ? dir : ".";
    plot::CsvRun csv_run{run.label, {}};
    for (const table::TableText& text : table::kTables) {
      const std::string path = table_path(dir, text.file_name);
      csv_run.tables.push_back(path);
      plot::CurveReading reading = plot::read_curve(text.number, path);
      report_reading(path, reading);
      if (reading.curve) {
        ++drawn;
      } else {
        ++missing;
      }
      run.curves[static_cast<std::size_t>(text.number - 1)] = std::move(reading.curve);
    }
    run.deviation = plot::verlet_deviation(table_path(dir, table::table_text(2).file_name),
                                           table_path(dir, table::table_text(3).file_name));
    runs.push_back(std::move(run));
    csv_runs.push_back(std::move(csv_run));
  }
  if (drawn == 0) {
    say(console::Stream::kErr, given ? kNoTablesIn.view() : kNoTables.view());
    return kNothingDrawn;
  }

  // The summary: what each table shows, the same numbers as the legend.
  const bool several = runs.size() > 1;
  for (const plot::Run& run : runs) {
    if (several) say_utf8(plot::run_heading(run) + ":");
    for (std::size_t i = 0; i < run.curves.size(); ++i) {
      if (!run.curves[i]) continue;
      say_utf8(std::string(several ? "  " : "") + "Задача " + std::to_string(i + 1) + ". " +
               std::string(plot::model_name(static_cast<int>(i) + 1)) + ": " +
               plot::summary_text(run.curves[i]->summary) + ".");
    }
    if (run.deviation) {
      say_utf8(std::string(several ? "  " : "") + plot::deviation_text(*run.deviation) + ".");
    }
  }
  for (std::size_t r = 1; r < runs.size(); ++r) {
    const plot::Run& a = runs[r - 1];
    const plot::Run& b = runs[r];
    if (a.deviation && b.deviation && plot::run_step(a) > 0 && plot::run_step(b) > 0 &&
        plot::run_step(a) != plot::run_step(b)) {
      say_utf8(plot::order_text(plot::run_step(a), a.deviation->largest, plot::run_step(b),
                                b.deviation->largest) +
               ".");
    }
  }

  const plot::WriteResult written = plot::write_file(options.picture, plot::render_svg(runs));
  if (written.failure != plot::WriteFailure::kNone) {
    report_error(kCannotWrite, options.picture, written.error_number);
    return kNothingDrawn;
  }
  say(console::Stream::kOut, std::string(kWritten.view()) + display(options.picture) + "\n");

  bool csv_failed = false;
  if (options.csv) {
    const plot::CsvResult csv = plot::write_csv(*options.csv, csv_runs);
    if (csv.write.failure != plot::WriteFailure::kNone) {
      report_error(kCannotWrite, *options.csv, csv.write.error_number);
      csv_failed = true;
    } else {
      if (csv.lines > plot::kSpreadsheetLines) say(console::Stream::kErr, kCsvTooLong);
      say(console::Stream::kOut, std::string(kCsvWritten.view()) + display(*options.csv) + "\n");
    }
  }
  return missing == 0 && !csv_failed ? kAllDone : kSomeMissing;
}
