#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cp1251.h"
#include "table_format.h"

namespace report {
namespace {

constexpr cp1251::Text kNotANumber{
    "Ошибка: это не число. Введите число, например 12,5 или 12.5.\n"};
constexpr cp1251::Text kZeroMass{
    "Ошибка: масса тела должна быть отлична от нуля: при нулевой массе точное "
    "решение с сопротивлением воздуха не определено, и тело никогда не упадёт.\n"};
constexpr cp1251::Text kZeroStep{
    "Ошибка: шаг по времени dt должен быть отличен от нуля: при нулевом шаге время "
    "не идёт, и таблицы были бы бесконечными.\n"};
constexpr cp1251::Text kInputEnded{
    "Ошибка: ввод закончился раньше, чем были введены все шесть чисел. Файлы с "
    "ответами не созданы.\n"};

constexpr cp1251::Text kCannotCreate{"Ошибка: не удалось создать файл "};
constexpr cp1251::Text kCannotWrite{"Ошибка: не удалось записать файл "};

constexpr cp1251::Text kWarnProblem{"Предупреждение: в таблице задачи "};
constexpr cp1251::Text kWarnRows{" было бы около "};
constexpr cp1251::Text kWarnLimit{" строк, больше, чем помещается в файл предельного размера "};
constexpr cp1251::Text kWarnEnd{
    "; она будет обрезана. С шагом dt побольше таблица будет полной.\n"};

constexpr cp1251::Text kGibibytes{" ГиБ"};
constexpr cp1251::Text kBytes{" байт"};

constexpr cp1251::Text kProgressStart{"Запись таблиц:"};
constexpr cp1251::Text kProgressDone{"готово"};
constexpr cp1251::Text kMebibytes{" МиБ"};

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kGibibyte = std::uint64_t{1} << 30;
  if (bytes >= kGibibyte && bytes % kGibibyte == 0) {
    return std::to_string(bytes / kGibibyte) + std::string(kGibibytes.view());
  }
  return std::to_string(bytes) + std::string(kBytes.view());
}

}  // namespace

std::string_view not_a_number() { return kNotANumber; }
std::string_view zero_mass() { return kZeroMass; }
std::string_view zero_step() { return kZeroStep; }
std::string_view input_ended() { return kInputEnded; }

std::string too_long_warning(int number, double rows, std::uint64_t max_bytes) {
  std::string message(kWarnProblem.view());
  message += std::to_string(number);
  message += kWarnRows.view();
  char count[32];
  (void)std::snprintf(count, sizeof count, rows < 1e15 ? "%.0f" : "%.2e", rows);
  if (char* const point = std::strchr(count, '.')) *point = ',';
  message += count;
  message += kWarnLimit.view();
  message += size_text(max_bytes);
  message += kWarnEnd.view();
  return message;
}

Message table_ending(int number, const table::Outcome& outcome) {
  const table::TableText& text = table::table_text(number);
  switch (outcome.ending) {
    case table::Ending::kComplete:
      return {console::Stream::kOut, std::string(text.done_message)};
    case table::Ending::kCut: {
      std::string message(table::kCutProblem.view());
      message += std::to_string(number);
      message += table::kCutFile.view();
      message += text.file_name;
      message += table::kCutLimit.view();
      message += size_text(outcome.max_bytes);
      message += table::kCutEnd.view();
      return {console::Stream::kErr, message};
    }
    case table::Ending::kFailed:
      break;
  }
  std::string message(outcome.failed == table::Operation::kCreate ? kCannotCreate.view()
                                                                  : kCannotWrite.view());
  message += text.file_name;
  if (outcome.error_number != 0) {
    message += ": ";
    message += std::strerror(outcome.error_number);
  }
  message += '\n';
  return {console::Stream::kErr, message};
}

std::string progress_line(std::span<const TableProgress> tables) {
  std::string line(kProgressStart.view());
  int number = 0;
  for (const TableProgress& table : tables) {
    line += "  ";
    line += std::to_string(++number);
    line += ") ";
    if (table.done) {
      line += kProgressDone.view();
    } else if (table.expected_rows && *table.expected_rows >= 1) {
      // Whichever comes first, the landing or the size limit, ends it.
      const double of_rows = static_cast<double>(table.rows) / (*table.expected_rows + 1);
      const double of_bytes =
          static_cast<double>(table.bytes) / static_cast<double>(table.max_bytes);
      const double percent = std::min(99.0, std::floor(100 * std::max(of_rows, of_bytes)));
      line += std::to_string(static_cast<int>(percent));
      line += " %";
    } else {
      line += std::to_string(table.bytes / kMebibyte);
      line += '/';
      line += std::to_string(table.max_bytes / kMebibyte);
      line += kMebibytes.view();
    }
  }
  return line;
}

}  // namespace report
