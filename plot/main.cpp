// trajectory-plot: draws the four tables in the current directory as one
// picture, trajectories.svg.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "cp1251.h"
#include "curve_thinning.h"
#include "platform.h"
#include "svg_chart.h"
#include "table_reader.h"
#include "trajectory_models.h"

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

void report(std::string_view what, std::string_view name, std::string_view reason) {
  std::string message(what);
  message += name;
  if (!reason.empty()) {
    message += ": ";
    message += reason;
  }
  message += '\n';
  console::write(console::Stream::kErr, message);
}

// One table as a thinned curve, or nothing (and a message) when it cannot be
// read.  The curve ends where the rows stop being finite.
std::optional<plot::Curve> read_curve(int problem) {
  const trajectory::TableInfo& info = trajectory::table_info(problem);
  const std::string name(info.file_name);
  errno = 0;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    report(kCannotOpen, name, errno != 0 ? std::strerror(errno) : "");
    return std::nullopt;
  }
  plot::TableReader reader(file, info.title);
  plot::CurveThinner thinner;
  bool finite = true;
  plot::TableReader::Status status = plot::TableReader::Status::kRow;
  while ((status = reader.next()) == plot::TableReader::Status::kRow) {
    const plot::Row& row = reader.row();
    finite = finite && std::isfinite(row.t) && std::isfinite(row.x) && std::isfinite(row.y);
    if (finite) thinner.add(row.t, row.x, row.y);
  }
  const int read_errno = errno;
  (void)std::fclose(file);
  if (status == plot::TableReader::Status::kReadError) {
    report(kCannotRead, name, read_errno != 0 ? std::strerror(read_errno) : "");
    return std::nullopt;
  }
  if (status == plot::TableReader::Status::kBadFormat || thinner.empty()) {
    std::string where(kNotATableLine.view());
    where += std::to_string(std::max<std::uint64_t>(reader.line(), 1));
    report(kNotATable, name + std::string(where), "");
    return std::nullopt;
  }
  return plot::Curve{thinner.points(), thinner.highest(), thinner.last()};
}

}  // namespace

int main() {
  platform::start_console();
  std::vector<std::optional<plot::Curve>> curves;
  int drawn = 0;
  for (int problem = 1; problem <= 4; ++problem) {
    curves.push_back(read_curve(problem));
    if (curves.back()) ++drawn;
  }
  if (drawn == 0) {
    console::write(console::Stream::kErr, kNoTables);
    return kNothingDrawn;
  }

  const std::string svg = plot::render_svg(curves);
  errno = 0;
  std::FILE* out = std::fopen(kPictureName, "wb");
  if (out == nullptr) {
    report(kCannotWrite, kPictureName, errno != 0 ? std::strerror(errno) : "");
    return kNothingDrawn;
  }
  errno = 0;
  const bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
  const int write_errno = errno;
  errno = 0;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    const int e = !written ? write_errno : errno;
    report(kCannotWrite, kPictureName, e != 0 ? std::strerror(e) : "");
    (void)std::remove(kPictureName);
    return kNothingDrawn;
  }
  console::write(console::Stream::kOut, kWritten);
  return drawn == 4 ? kAllDrawn : kSomeMissing;
}
