// The program's texts for what happened, from outcomes alone.
#include "report.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "trajectory_problems.h"
#include "utf8.h"

namespace {

TEST(Report, EachEndingOfATableHasItsText) {
  const std::uint64_t gib = std::uint64_t{1} << 30;
  struct Case {
    int number = 0;
    table::Outcome outcome;
    console::Stream stream = console::Stream::kOut;
    const char* text = nullptr;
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
       "Ошибка: не удалось создать файл problem3.txt: это папка.\n"},
      {1,
       {table::Ending::kFailed, table::Operation::kWrite, ENOSPC},
       console::Stream::kErr,
       "Ошибка: не удалось записать файл problem1.txt: на диске не осталось места.\n"},
      {2,
       {table::Ending::kFailed, table::Operation::kClose, 0},
       console::Stream::kErr,
       "Ошибка: не удалось записать файл problem2.txt.\n"},
      // Access refused: the folder, and what to do.
      {1,
       {table::Ending::kFailed, table::Operation::kCreate, EACCES},
       console::Stream::kErr,
       "Ошибка: не удалось создать файл problem1.txt: нет прав на запись: файл или папка "
       "C:\\Program Files\\trajectory защищены от записи. Запустите программу в папке, куда "
       "можно писать, например в своей папке «Документы».\n"},
  };
  for (const Case& c : cases) {
    const report::Message message =
        report::table_ending(c.number, c.outcome, "C:\\Program Files\\trajectory");
    EXPECT_EQ(message.stream, c.stream) << c.text;
    EXPECT_EQ(message.text, c.text);
  }
}

// The refused token is shown as the user typed it, whatever the console's
// encoding, and never lets a control byte or a page of text through.
TEST(Report, ARefusedTokenIsQuotedSafely) {
  const std::string end =
      "» — не число. Введите число, например 12,5 или 12.5, можно с единицей измерения: 1,5 "
      "кг.\n";
  constexpr auto kUtf8 = quoting::Source::kUtf8;
  constexpr auto kCp1251 = quoting::Source::kCp1251;
  struct Case {
    std::string token;
    quoting::Source source;
    std::string shown;
  };
  const Case cases[] = {
      {"1кг", kUtf8, "1кг"},
      {"12kg", kUtf8, "12kg"},
      {"1\xEA\xE3", kCp1251, "1кг"},  // "1кг" typed on a CP1251 console
      {"a\x01\x1B[2Jb\x7F", kUtf8, "a\\x01\\x1B[2Jb\\x7F"},
      {"\xFF\xC3(1", kUtf8, "\\xFF\\xC3(1"},              // not UTF-8
      {"\xED\xA0\x80", kUtf8, "\\xED\\xA0\\x80"},         // a surrogate is not UTF-8 either
      {"\xF0\x9F\x98\x80!", kUtf8, "\xF0\x9F\x98\x80!"},  // beyond CP1251: kept as typed
      {"a\xC2\x9B"
       "2J",
       kUtf8, "a?2J"},                 // a C1 control character
      {"x\x98y", kCp1251, "x\\x98y"},  // the byte CP1251 leaves unassigned
      {std::string(40, '7'), kUtf8, std::string(40, '7')},
      {std::string(41, '7'), kUtf8, std::string(40, '7') + "…"},
      {"ж" + std::string(60, 'x'), kUtf8, "ж" + std::string(39, 'x') + "…"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report::not_a_number(c.token, c.source, "масса тела", "1,5 кг"),
              "Ошибка (масса тела): «" + c.shown + end)
        << c.token;
  }
}

TEST(Report, TooLongWarningGivesTheRowsAndTheLimit) {
  EXPECT_EQ(report::too_long_warning(1, 27000000.4, 1.07e-7, std::uint64_t{1} << 30),
            "Предупреждение: в таблице задачи 1 было бы около 27000000 строк, больше, чем "
            "помещается в файл предельного размера 1 ГиБ; она будет обрезана. Таблица будет "
            "полной при dt не меньше 0,000000107 с.\n");
  EXPECT_NE(report::too_long_warning(1, 1.5e20, 0, 1000).find("около 1,5e+20 строк"),
            std::string::npos);
  EXPECT_EQ(report::too_long_warning(1, 1.5e20, 0, 1000).find("полной при"), std::string::npos);
}

TEST(Report, ProgressLineSaysWhatEachTableHasWritten) {
  std::array<report::TableProgress, 4> tables{};
  tables[0].rows = 250;
  tables[0].expected_rows = 1000;  // the launch row included
  tables[1].done = true;
  tables[2].bytes = std::uint64_t{300} << 20;
  tables[3].bytes = (std::uint64_t{5} << 20) - 1;
  EXPECT_EQ(report::progress_line(tables),
            "Запись таблиц:  1) 25 %  2) готово  3) 300/1024 МиБ  4) 4/1024 МиБ");
  // A problem 1 that will be cut goes by its size; it never shows 100 %
  // before it is done.
  tables[0].rows = 5000;
  tables[0].bytes = std::uint64_t{900} << 20;
  tables[0].expected_rows = 1e12;
  EXPECT_NE(report::progress_line(tables).find("1) 87 %"), std::string::npos);
  tables[0].expected_rows = 10;
  EXPECT_NE(report::progress_line(tables).find("1) 99 %"), std::string::npos);
}

}  // namespace

// Both helps fit an 80-column console (the last column is left free, where
// a console wraps) and name every table; trajectory's says of each what
// model it holds.
TEST(Report, HelpsFitTheConsoleAndNameEveryTable) {
  for (const std::string& help : {report::help(), report::plot_help()}) {
    std::size_t start = 0;
    for (std::size_t end = help.find('\n'); end != std::string::npos;
         start = end + 1, end = help.find('\n', start)) {
      const std::string_view line(help.data() + start, end - start);
      EXPECT_LE(utf8::length(line), 79u) << line;
    }
    EXPECT_NE(help.find(trajectory::kProblems.back().file_name), std::string::npos);
  }
  const std::string help = report::help();
  for (const trajectory::Problem& p : trajectory::kProblems) {
    const std::string_view words = texts::model_words(p.number).help;
    EXPECT_FALSE(words.empty()) << p.number;
    const std::string line = "  " + std::string(p.file_name) + "  " + std::string(words) + "\n";
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

namespace {

// The per cent beside "более чем на 1 %" shows, with as many decimals as it
// takes, on which side of 1 % the figure is: the lab's own step gives a
// range 1,03 % short (the figures here are those of the warning, the per
// cent the C library's).
TEST(Report, APerCentBesideTheToleranceShowsWhichSideItIs) {
  struct Case {
    double table;
    double truth;
    const char* shown;
  };
  const Case cases[] = {
      {0.9897, 1, "(-1,03 %)"}, {1.0103, 1, "(+1,03 %)"},   {0.98, 1, "(-2,0 %)"},
      {0.995, 1, "(-0,5 %)"},   {0.99001, 1, "(-0,999 %)"}, {0.98999, 1, "(-1,001 %)"},
      {0.952, 1, "(-4,8 %)"},
  };
  for (const Case& c : cases) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.4f", (c.table - c.truth) / c.truth * 100);
    SCOPED_TRACE(percent);
    trajectory::Accuracy a{.problem = 2,
                           .dt = 0.01,
                           .table = {.time = c.table, .range = 1, .apex = 1},
                           .truth = {.time = c.truth, .range = 1, .apex = 1},
                           .better_dt = 0.005};
    const std::string text = report::accuracy_warning(a);
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
  }
}

}  // namespace
