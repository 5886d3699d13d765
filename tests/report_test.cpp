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
       "Ошибка: не удалось создать файл problem3.txt: это папка\n"},
      {1,
       {table::Ending::kFailed, table::Operation::kWrite, ENOSPC},
       console::Stream::kErr,
       "Ошибка: не удалось записать файл problem1.txt: на диске не осталось места\n"},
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

// The refused token is shown as the user typed it, whatever the console's
// encoding, and never lets a control byte or a page of text through.
TEST(Report, ARefusedTokenIsQuotedSafely) {
  const std::string end =
      "» — не число. Введите число, например 12,5 или 12.5, без единиц измерения.\n";
  struct Case {
    std::string token;
    bool utf8;
    std::string shown;
  };
  const Case cases[] = {
      {"1кг", true, "1кг"},
      {"12kg", true, "12kg"},
      {"1\xEA\xE3", false, "1кг"},  // "1кг" typed on a CP1251 console
      {"a\x01\x1B[2Jb\x7F", true, "a\\x01\\x1B[2Jb\\x7F"},
      {"\xFF\xC3(1", true, "\\xFF\\xC3(1"},  // not UTF-8
      {"\xF0\x9F\x98\x80!", true, "?!"},     // a character CP1251 has not
      {"x\x98y", false, "x\\x98y"},          // the byte CP1251 leaves unassigned
      {std::string(40, '7'), true, std::string(40, '7')},
      {std::string(41, '7'), true, std::string(40, '7') + "…"},
      {"ж" + std::string(60, 'x'), true, "ж" + std::string(39, 'x') + "…"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8(report::not_a_number(c.token, c.utf8)), "Ошибка: «" + c.shown + end) << c.token;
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
