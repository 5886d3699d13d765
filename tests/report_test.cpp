// The program's texts for what happened, from outcomes alone.
#include "report.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>

#include "cp1251.h"

namespace {

std::string utf8(const std::string& cp1251_text) { return cp1251::to_utf8(cp1251_text); }

TEST(Report, EachEndingOfATableHasItsText) {
  const std::uint64_t gib = std::uint64_t{1} << 30;
  struct Case {
    int number;
    table::Outcome outcome;
    console::Stream stream;
    const char* text;
  };
  const Case cases[] = {
      {1,
       {table::Ending::kComplete},
       console::Stream::kOut,
       "Задача 1 решена. Ответ в файле problem1.txt\n"},
      {4,
       {table::Ending::kComplete},
       console::Stream::kOut,
       "Задача 4 решена. Ответ в файле problem4.txt\n"},
      {3,
       {table::Ending::kCut, table::Operation::kNone, 0, gib},
       console::Stream::kErr,
       "Задача 3 не решена до конца: файл problem3.txt достиг предельного размера 1 ГиБ, и "
       "таблица в нём обрезана.\n"},
      {2,
       {table::Ending::kCut, table::Operation::kNone, 0, 5000},
       console::Stream::kErr,
       "Задача 2 не решена до конца: файл problem2.txt достиг предельного размера 5000 байт, и "
       "таблица в нём обрезана.\n"},
      {3,
       {table::Ending::kFailed, table::Operation::kCreate, EISDIR},
       console::Stream::kErr,
       "Ошибка: не удалось создать файл problem3.txt: Is a directory\n"},
      {1,
       {table::Ending::kFailed, table::Operation::kWrite, ENOSPC},
       console::Stream::kErr,
       "Ошибка: не удалось записать файл problem1.txt: No space left on device\n"},
      {2,
       {table::Ending::kFailed, table::Operation::kClose, 0},
       console::Stream::kErr,
       "Ошибка: не удалось записать файл problem2.txt\n"},
  };
  for (const Case& c : cases) {
    const report::Message message = report::table_ending(c.number, c.outcome);
    EXPECT_EQ(message.stream, c.stream) << c.text;
    EXPECT_EQ(utf8(message.text), c.text);
  }
}

TEST(Report, TooLongWarningGivesTheRowsAndTheLimit) {
  EXPECT_EQ(utf8(report::too_long_warning(1, 27000000.4, std::uint64_t{1} << 30)),
            "Предупреждение: в таблице задачи 1 было бы около 27000000 строк, больше, чем "
            "помещается в файл предельного размера 1 ГиБ; она будет обрезана. С шагом dt "
            "побольше таблица будет полной.\n");
  EXPECT_NE(utf8(report::too_long_warning(1, 1.5e20, 1000)).find("около 1,50e+20 строк"),
            std::string::npos);
}

TEST(Report, ProgressLineSaysWhatEachTableHasWritten) {
  std::array<report::TableProgress, 4> tables{};
  tables[0].rows = 250;
  tables[0].expected_rows = 999;  // 1000 rows with the launch row
  tables[1].done = true;
  tables[2].bytes = std::uint64_t{300} << 20;
  tables[3].bytes = (std::uint64_t{5} << 20) - 1;
  EXPECT_EQ(utf8(report::progress_line(tables)),
            "Запись таблиц:  1) 25 %  2) готово  3) 300/1024 МиБ  4) 4/1024 МиБ");
  // A problem 1 that will be cut goes by its size; it never shows 100 %
  // before it is done.
  tables[0].rows = 5000;
  tables[0].bytes = std::uint64_t{900} << 20;
  tables[0].expected_rows = 1e12;
  EXPECT_NE(utf8(report::progress_line(tables)).find("1) 87 %"), std::string::npos);
  tables[0].expected_rows = 10;
  EXPECT_NE(utf8(report::progress_line(tables)).find("1) 99 %"), std::string::npos);
}

}  // namespace
