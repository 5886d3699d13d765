#include "trajectory_table.h"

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

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kGibibyte = std::uint64_t{1} << 30;
  if (bytes >= kGibibyte && bytes % kGibibyte == 0) {
    return std::to_string(bytes / kGibibyte) + std::string(kGibibytes.view());
  }
  return std::to_string(bytes) + std::string(kBytes.view());
}

}  // namespace

table::Outcome finish_table(const TableSpec& spec, table::TableFile& file) {
  const table::Outcome outcome = file.close();
  switch (outcome) {
    case table::Outcome::kComplete:
      console::write(console::Stream::kOut, spec.done_message);
      break;
    case table::Outcome::kCut: {
      std::string message(kCutProblem.view());
      message += std::to_string(spec.number);
      message += kCutAt.view();
      message += spec.file_name;
      message += kCutReason.view();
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
