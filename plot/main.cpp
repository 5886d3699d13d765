// trajectory-plot: draws the four tables in the current directory as one
// picture, trajectories.svg, and says what it could not draw.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "cp1251.h"
#include "platform.h"
#include "report.h"
#include "svg_chart.h"
#include "system_reason.h"
#include "table_curve.h"
#include "table_format.h"

namespace {

constexpr const char* kPictureName = "trajectories.svg";

// Exit statuses.
constexpr int kAllDrawn = 0;
constexpr int kNothingDrawn = 1;
constexpr int kSomeMissing = 2;
constexpr int kWrongArguments = 3;

constexpr cp1251::Text kHelp{
    "Использование: trajectory-plot [--help | --version]\n"
    "\n"
    "Рисует таблицы problem1.txt - problem4.txt из текущей папки (их пишет trajectory)\n"
    "одним рисунком trajectories.svg в той же папке: траектории y(x) в одном масштабе\n"
    "по обеим осям, у каждой модели дальность, наибольшая высота и время полёта.\n"
    "Рисунок открывается в любом браузере.\n"
    "\n"
    "Коды завершения:\n"
    "  0  нарисованы все четыре таблицы\n"
    "  1  ни одна таблица не прочитана или рисунок не записан\n"
    "  2  рисунок записан, но каких-то таблиц нет или их не удалось прочитать\n"
    "  3  неверные аргументы командной строки; файлы не тронуты\n"
    "\n"
    "  -h, --help     эта справка\n"
    "  -V, --version  версия программы\n"};

constexpr cp1251::Text kCannotOpen{"Ошибка: не удалось открыть файл "};
constexpr cp1251::Text kCannotRead{"Ошибка: не удалось прочитать файл "};
constexpr cp1251::Text kNotATable{"Ошибка: файл "};
constexpr cp1251::Text kNotATableLine{" не похож на таблицу траектории: строка "};
constexpr cp1251::Text kNoTables{
    "Ошибка: в текущей папке нет ни одной таблицы problem1.txt - problem4.txt; рисунок не "
    "создан.\n"};
constexpr cp1251::Text kCannotWrite{"Ошибка: не удалось записать файл "};
constexpr cp1251::Text kWritten{"Рисунок траекторий записан в файл trajectories.svg\n"};

// "what name: reason" on stderr; the reason only where the system gave one.
void report_error(std::string_view what, std::string_view name, int error_number) {
  std::string message(what);
  message += name;
  if (error_number != 0) {
    message += ": ";
    message += system_reason::text(error_number);
  }
  message += '\n';
  console::write(console::Stream::kErr, message);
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
      report_error(
          kNotATable,
          std::string(name) + std::string(kNotATableLine.view()) + std::to_string(reading.line), 0);
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  const command_line::Parsed command = command_line::parse(argc, argv);
  switch (command.request) {
    case command_line::Request::kHelp:
      console::write(console::Stream::kOut, kHelp);
      return kAllDrawn;
    case command_line::Request::kVersion:
      console::write(console::Stream::kOut, report::version("trajectory-plot", TRAJECTORY_VERSION));
      return kAllDrawn;
    case command_line::Request::kRefused:
      console::write(console::Stream::kErr,
                     report::refused_argument("trajectory-plot", command.refused,
                                              platform::console_is_utf8()));
      return kWrongArguments;
    case command_line::Request::kRun:
      break;
  }

  std::vector<std::optional<plot::Curve>> curves;
  int drawn = 0;
  for (const table::TableText& text : table::kTables) {
    const std::string name(text.file_name);
    plot::CurveReading reading = plot::read_curve(text.number, name);
    report_reading(name, reading);
    if (reading.curve) ++drawn;
    curves.push_back(std::move(reading.curve));
  }
  if (drawn == 0) {
    console::write(console::Stream::kErr, kNoTables);
    return kNothingDrawn;
  }

  const plot::WriteResult written = plot::write_file(kPictureName, plot::render_svg(curves));
  if (written.failure != plot::WriteFailure::kNone) {
    report_error(kCannotWrite, kPictureName, written.error_number);
    return kNothingDrawn;
  }
  console::write(console::Stream::kOut, kWritten);
  return drawn == 4 ? kAllDrawn : kSomeMissing;
}
