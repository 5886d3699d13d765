// trajectory-plot: draws the four tables in the current directory as one
// picture, trajectories.svg, and says what it could not draw.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console.h"
#include "cp1251.h"
#include "platform.h"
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

int main() {
  platform::start_console();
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
