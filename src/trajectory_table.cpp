/*
 * Words the console messages around one problem's table: a warning ahead of the run and a closing
 * report after it. Both splice numbers and sizes between CP1251 fragments and hand the console one
 * finished string. The row loop ends in finish_table, but warn_if_too_long stands apart, so a
 * caller must invoke it before starting the loop.
 */
#include "trajectory_table.h"

#include <cstdio>
#include <string>

#include "console.h"

namespace trajectory {
namespace {

constexpr cp1251::Text kCutProblem{"Задача "};
constexpr cp1251::Text kCutAt{" не решена до конца: файл "};
constexpr cp1251::Text kCutReason{" достиг предельного размера "};
constexpr cp1251::Text kCutEnd{", и таблица в нём обрезана.\n"};
constexpr cp1251::Text kGibibytes{" ГиБ"};
constexpr cp1251::Text kBytes{" байт"};

// Gibibytes are used only when exact: 4294967296 gives 4 ГиБ, while 4294967297 is spelled out in
// bytes. The lower bound keeps 0, which also divides evenly, in bytes.
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kGibibyte = std::uint64_t{1} << 30;
  if (bytes >= kGibibyte && bytes % kGibibyte == 0) {
    return std::to_string(bytes / kGibibyte) + std::string(kGibibytes.view());
  }
  return std::to_string(bytes) + std::string(kBytes.view());
}

constexpr cp1251::Text kWarnProblem{"Предупреждение: в таблице задачи "};
constexpr cp1251::Text kWarnRows{" было бы около "};
constexpr cp1251::Text kWarnLimit{" строк, больше, чем помещается в файл предельного размера "};
constexpr cp1251::Text kWarnEnd{
    "; она будет обрезана. С шагом dt побольше таблица будет полной.\n"};

// The shortest row: every number "0,00000".
constexpr std::uint64_t kShortestRow = table::kRowStart.size + table::kRowMiddle.size +
                                       table::kRowSeparator.size() + table::kRowEnd.size() +
                                       std::uint64_t{3} * 7;

}  // namespace

bool warn_if_too_long(const TableInfo& info, double rows, std::uint64_t max_bytes) {
  // Dividing by the shortest row overestimates the capacity, so a table with longer rows can still
  // be cut without a warning.
  const double fit = static_cast<double>(max_bytes) / static_cast<double>(kShortestRow);
  if (!(rows > fit)) return false;  // also when rows is not a number
  std::string message(kWarnProblem.view());
  message += std::to_string(info.number);
  message += kWarnRows.view();
  // The count is positive here and takes at most 16 digits below 1e15; above that, 2.5e17 becomes
  // 2,50e+17.
  char count[32];
  (void)std::snprintf(count, sizeof count, rows < 1e15 ? "%.0f" : "%.2e", rows);
  std::string count_text = count;
  if (const auto point = count_text.find('.'); point != std::string::npos) count_text[point] = ',';
  message += count_text;
  message += kWarnLimit.view();
  message += size_text(max_bytes);
  message += kWarnEnd.view();
  console::write(console::Stream::kErr, message);
  return true;
}

table::Outcome finish_table(const TableInfo& info, table::TableFile& file) {
  // Closing comes first because its result selects the message.
  const table::Outcome outcome = file.close();
  switch (outcome) {
    case table::Outcome::kComplete:
      console::write(console::Stream::kOut, info.done_message);
      break;
    case table::Outcome::kCut: {
      std::string message(kCutProblem.view());
      message += std::to_string(info.number);
      message += kCutAt.view();
      message += info.file_name;
      message += kCutReason.view();
      // The limit comes from the file itself, so the message matches the one this run was given.
      message += size_text(file.max_bytes());
      message += kCutEnd.view();
      console::write(console::Stream::kErr, message);
      break;
    }
    case table::Outcome::kFailed:
      break;  // the file has said why
  }
  return outcome;
}

}  // namespace trajectory
