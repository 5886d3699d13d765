// trajectory-check end to end: a class of students' folders, each made by a
// small program of its own with one deliberate mistake (or the right tables
// saved again in another encoding or form), checked as a teacher checks
// them; the comparison by value against the printf baseline's tables;
// hostile files; the command line and the roster.  Each case looks at what
// the teacher sees: the console, the spreadsheet, the exit status, and the
// students' folders left as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "check_report.h"
#include "mistakes.h"
#include "test_support.h"
#include "trajectory_problems.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

std::string shell_word(std::string_view text) {
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.emplace_back(text.substr(from, at - from));
    if (at == std::string_view::npos) return parts;
    from = at + separator.size();
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The folder's files and their bytes.
std::map<std::string, std::string> listing(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const auto status = entry.symlink_status();
    files[entry.path().string()] = fs::is_regular_file(status) && entry.file_size() < (1U << 20)
                                       ? read_file(entry.path())
                                       : "(not read)";
  }
  return files;
}

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = test_support::make_work_dir("check_test_"); }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(root_, error);
  }

  Outcome run(const std::string& args, const fs::path& dir = {}) {
    const fs::path where = dir.empty() ? root_ : dir;
    const std::string command =
        "cd " + shell_word(where.string()) +
        " && env -u LC_ALL -u LC_CTYPE -u LANG LC_ALL=C.UTF-8 timeout -s KILL 60 " +
        shell_word(TRAJECTORY_CHECK) + " " + args + " </dev/null >" +
        shell_word((root_ / ".out").string()) + " 2>" + shell_word((root_ / ".err").string()) +
        "; echo $? >" + shell_word((root_ / ".status").string());
    (void)std::system(command.c_str());
    Outcome result;
    std::istringstream(read_file(root_ / ".status")) >> result.status;
    result.out = read_file(root_ / ".out");
    result.err = read_file(root_ / ".err");
    for (const char* name : {".status", ".out", ".err"}) fs::remove(root_ / name);
    return result;
  }

  // The printf baseline's tables of the throw in `dir`; it reads its
  // numbers with strtod, so with decimal points.
  static void baseline(const fs::path& dir, std::string numbers) {
    for (char& c : numbers) {
      if (c == ',') c = '.';
    }
    fs::create_directories(dir);
    ASSERT_EQ(std::system(("cd " + shell_word(dir.string()) + " && " + shell_word(PRINTF_BASELINE) +
                           " " + numbers)
                              .c_str()),
              0);
  }

  fs::path root_;
};

// The mistakes by the names the class's program gives them.
const std::map<std::string, check::Mistake> kMistakeNames = {
    {"step_count", check::Mistake::kStepCountTime},
    {"degrees", check::Mistake::kDegrees},
    {"g98", check::Mistake::kGravity98},
    {"g981", check::Mistake::kGravity981},
    {"y_above", check::Mistake::kLandingAboveGround},
    {"y_not_below", check::Mistake::kLandingNotBelow},
    {"y_no_launch", check::Mistake::kLandingNoLaunchRow},
    {"past_ground", check::Mistake::kLandingPastGround},
    {"euler", check::Mistake::kEuler},
    {"euler_cromer", check::Mistake::kEulerCromer},
    {"velocity_verlet", check::Mistake::kVelocityVerlet},
    {"start_rest", check::Mistake::kStartAtRest},
    {"start_force", check::Mistake::kStartWithForce},
    {"drag_sign", check::Mistake::kDragSign},
    {"swapped", check::Mistake::kCoefficientsSwapped},
    {"k_not_divided", check::Mistake::kKForKPerMass},
    {"columns", check::Mistake::kColumnsSwapped},
};

// The differences of form by the names the class's program gives them.
const std::map<std::string, std::string_view> kFormNames = {
    {"utf8", texts::kFormUtf8},
    {"utf8mark", texts::kFormUtf8Mark},
    {"utf16le", texts::kFormUtf16Little},
    {"utf16be", texts::kFormUtf16Big},
    {"point", texts::kFormDecimalPoint},
    {"crlf", texts::kFormCrLf},
    {"spaces", texts::kFormSpaces},
    {"words", texts::kFormRowWords},
    {"title", texts::kFormTitleWords},
    {"no_title", texts::kFormNoTitle},
    {"empty_end", texts::kFormEmptyLineAtEnd},
};

// The class: every table's verdict and mistake as the class's own program
// expects them, in the spreadsheet; one console line per table; the
// folders untouched.
TEST_F(CheckTest, EveryStudentsVerdictAndMistakeAsExpected) {
  const fs::path klass = root_ / "class";
  ASSERT_EQ(
      std::system(
          ("python3 " + shell_word(CHECK_CLASS_SCRIPT) + " " + shell_word(klass.string())).c_str()),
      0);
  const auto before = listing(klass);
  const Outcome r = run("--roster class/roster.csv --csv report.csv");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(listing(klass), before);

  const std::vector<std::string> expected = lines_of(read_file(klass / "expected.txt"));
  const std::string csv = read_file(root_ / "report.csv");
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> rows = split(csv.substr(3), "\r\n");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), "");  // CR LF after the last row too
  rows.pop_back();
  ASSERT_EQ(rows.front(), "папка;таблица;итог;строка;отклонение, м;ошибка");
  rows.erase(rows.begin());
  ASSERT_EQ(rows.size(), expected.size());

  std::set<std::string> verdicts_seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> want = split(expected[i], ";");
    const std::vector<std::string> got = split(rows[i], ";");
    ASSERT_EQ(want.size(), 5U) << expected[i];
    ASSERT_EQ(got.size(), 6U) << rows[i];
    SCOPED_TRACE(rows[i]);
    EXPECT_EQ(got[0], want[0]);
    EXPECT_EQ(got[1], want[1]);
    const std::string& kind = want[2];
    verdicts_seen.insert(kind);
    if (kind == "matches") {
      EXPECT_EQ(got[2], "совпадает");
    } else if (kind == "form") {
      const std::string prefix = "совпадает, но ";
      ASSERT_EQ(got[2].rfind(prefix, 0), 0U);
      std::set<std::string> named;
      for (const std::string& part : split(got[2].substr(prefix.size()), ", ")) {
        named.insert(part);
      }
      std::set<std::string> meant;
      for (const std::string& form : split(want[3], "+")) {
        meant.insert(std::string(kFormNames.at(form)));
      }
      EXPECT_EQ(named, meant);
    } else if (kind == "differs") {
      EXPECT_EQ(got[2], "расходится");
      EXPECT_EQ(got[3], want[3]);
      EXPECT_FALSE(got[4].empty());
    } else if (kind == "fewer") {
      EXPECT_EQ(got[2], "строк меньше на " + want[3]);
    } else if (kind == "more") {
      EXPECT_EQ(got[2], "строк больше на " + want[3]);
    } else if (kind == "nofile") {
      EXPECT_EQ(got[2], "нет файла");
    } else {
      ADD_FAILURE() << "unknown verdict " << kind;
    }
    std::set<std::string> named_mistakes;
    if (!got[5].empty()) {
      for (const std::string& part : split(got[5], texts::kMistakeOr)) named_mistakes.insert(part);
    }
    std::set<std::string> meant_mistakes;
    if (!want[4].empty()) {
      for (const std::string& name : split(want[4], ",")) {
        meant_mistakes.insert(check::mistake_text(kMistakeNames.at(name)));
      }
    }
    EXPECT_EQ(named_mistakes, meant_mistakes);
  }
  // Every kind of verdict, and every mistake of the list, was met.
  EXPECT_EQ(verdicts_seen,
            (std::set<std::string>{"matches", "form", "differs", "fewer", "more", "nofile"}));
  for (const auto& [name, mistake] : kMistakeNames) {
    EXPECT_NE(read_file(klass / "expected.txt").find(name), std::string::npos) << name;
  }

  // The console: a line per table, the folders in one column, the end.
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), expected.size() + 2);
  std::size_t column = std::string::npos;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::size_t at = lines[i].find("  problem");
    ASSERT_NE(at, std::string::npos) << lines[i];
    const std::size_t shown = at;  // ASCII folder names: bytes are columns
    if (column == std::string::npos) column = shown;
    EXPECT_EQ(shown, column) << lines[i];
  }
  EXPECT_EQ(lines[expected.size()].rfind("Совпали не все таблицы: ", 0), 0U);
  EXPECT_EQ(lines.back(), "Итог записан в файл report.csv");
}

// The right tables, as the printf baseline writes them, match for a spread
// of throws; a number off by one unit of the fifth decimal still matches,
// off by two it does not, and the line, both rows and the deviation are
// named.
TEST_F(CheckTest, PrintfBaselineTablesMatchByValue) {
  const char* const kThrows[] = {
      "1 20 45 0,1 0,01 0,1",    "1 20 45 0,1 0,01 0,001", "2,5 35 30 0 0 0,01",
      "0,3 12 89 0,05 0,2 0,02", "1 20 0 0,1 0,01 0,1",    "1 50 60 -0,01 -0,001 0,05",
      "7 3 10 1 1 0,005",        "1 20 180 0,1 0,01 0,1",  "0,1 100 75 0,01 0,001 0,01",
  };
  int n = 0;
  for (const char* numbers : kThrows) {
    SCOPED_TRACE(numbers);
    const fs::path dir = root_ / ("throw" + std::to_string(n++));
    baseline(dir, numbers);
    const Outcome r = run(shell_word(dir.string()) + " " + numbers);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::size_t matched = 0;
    for (const std::string& line : lines_of(r.out)) {
      const std::string_view end = "  совпадает";
      if (line.size() > end.size() &&
          line.compare(line.size() - end.size(), end.size(), end) == 0) {
        ++matched;
      }
    }
    EXPECT_EQ(matched, trajectory::kProblemCount) << r.out;
  }

  // Row 3 of problem 1 of the first throw, "t=0,10000 ... (1,41421, 1,36518)".
  const fs::path dir = root_ / "throw0";
  const std::string table = read_file(dir / "problem1.txt");
  const std::string row = "(1,41421, 1,36518)";
  ASSERT_NE(table.find(row), std::string::npos);
  struct Change {
    const char* written;
    bool matches;
  };
  for (const Change change :
       {Change{"(1,41422, 1,36517)", true}, Change{"(1,41421, 1,36520)", false}}) {
    std::string changed = table;
    changed.replace(changed.find(row), row.size(), change.written);
    std::ofstream(dir / "problem1.txt", std::ios::binary) << changed;
    const Outcome r = run("throw0 1 20 45 0,1 0,01 0,1");
    const std::string first = lines_of(r.out).at(0);
    if (change.matches) {
      EXPECT_EQ(first, "throw0  problem1.txt  совпадает");
      EXPECT_EQ(r.status, 0);
    } else {
      EXPECT_EQ(first,
                "throw0  problem1.txt  расходится: строка 3: нужно «В момент времени t=0,10000 "
                "координаты тела (1,41421, 1,36518)», записано «В момент времени t=0,10000 "
                "координаты тела (1,41421, 1,36520)»; наибольшее отклонение 0,00002 м при t = "
                "0,10000 с");
      EXPECT_EQ(r.status, 1);
    }
  }
}

// Files no student's program writes are refused with the reason, at once:
// a pipe without a writer, a device, a folder, a file too large to be a
// table, bytes that are no text, an empty file.  Nothing is written.
TEST_F(CheckTest, HostileFilesRefusedWithReasonWithoutWaiting) {
  const fs::path dir = root_ / "hostile";
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "problem1.txt").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "problem2.txt");
  fs::create_directory(dir / "problem3.txt");
  {
    std::ofstream huge(dir / "problem4.txt", std::ios::binary);
    huge.seekp((std::streamoff{65} << 20) - 1);
    huge.put('\n');
  }
  const auto before = listing(dir);
  Outcome r = run("hostile 1 20 45 0,1 0,01 0,1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "hostile  problem1.txt  не таблица: это канал (FIFO), а не файл\n"
            "hostile  problem2.txt  не таблица: это устройство, а не файл\n"
            "hostile  problem3.txt  не таблица: это папка\n"
            "hostile  problem4.txt  не таблица: файл больше 64 МиБ (68157440 байт)\n"
            "Совпали не все таблицы: 0 из 4.\n");
  EXPECT_EQ(listing(dir), before);

  fs::remove(dir / "problem1.txt");
  fs::remove(dir / "problem2.txt");
  fs::remove(dir / "problem3.txt");
  fs::remove(dir / "problem4.txt");
  std::ofstream(dir / "problem1.txt", std::ios::binary) << std::string(
      "\x7F"
      "ELF\2\1\1\0\0\0",
      10);
  std::ofstream(dir / "problem2.txt", std::ios::binary) << "";
  std::ofstream(dir / "problem3.txt", std::ios::binary)
      << "title\nВ момент времени t=0,00000 координаты тела (0,00000, 0,00000)\nпривет\n";
  r = run("hostile 1 20 45 0,1 0,01 0,1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "hostile  problem1.txt  не таблица: не текст: в строке 1 байты, которых в тексте не "
            "бывает\n"
            "hostile  problem2.txt  не таблица: пустой файл\n"
            "hostile  problem3.txt  не таблица: строка 3 - не заголовок и не строка из трёх чисел\n"
            "hostile  problem4.txt  нет файла\n"
            "Совпали не все таблицы: 0 из 4.\n");
}

// A student's own title may hold three numbers of its own: it is still
// the title where the rows after it have other words.
TEST_F(CheckTest, TitleWithNumbersIsStillTheTitle) {
  baseline(root_ / "t", "1 20 45 0,1 0,01 0,1");
  std::string table = read_file(root_ / "t" / "problem1.txt");
  table = "Задача 1: v = 20 м/с, угол 45\n" + table.substr(table.find('\n') + 1);
  std::ofstream(root_ / "t" / "problem1.txt", std::ios::binary) << table;
  const Outcome r = run("t 1 20 45 0,1 0,01 0,1");
  EXPECT_EQ(lines_of(r.out).at(0), "t  problem1.txt  совпадает, но другие слова заголовка");
}

// The command line: refusals before anything is read, with the status the
// help lists; the help names the statuses.
TEST_F(CheckTest, CommandLineRefusalsAndHelp) {
  struct Case {
    const char* args;
    int status;
    const char* err;
  };
  const Case kCases[] = {
      {"--frobnicate", 3,
       "Ошибка: непонятный аргумент «--frobnicate». Справка: trajectory-check --help\n"},
      {"a 1 2 3", 3,
       "Ошибка: после папки нужны шесть чисел (масса, скорость, угол, k1, k2, dt) или ни одного. "
       "Справка: trajectory-check --help\n"},
      {"a 1 20 45 0,1 x 0,1", 3,
       "Ошибка: «x» - не число. Числа пишутся, например, 12,5 или 12.5, без единиц измерения.\n"},
      {"a 1 20 45 0,1 0,01 0", 3, "Ошибка: шаг по времени dt должен быть отличен от нуля.\n"},
      {"a 0 20 45 0,1 0,01 0,1", 3, "Ошибка: масса тела должна быть отлична от нуля.\n"},
      {"--roster", 3,
       "Ошибка: после «--roster» нужно имя файла. Справка: trajectory-check --help\n"},
      {"", 3, "Ошибка: не указана папка или список --roster. Справка: trajectory-check --help\n"},
      {"--roster nothing.csv", 3,
       "Ошибка: не удалось открыть файл nothing.csv: нет такого файла или папки.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  const Outcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, std::string(texts::kCheckHelp));
  EXPECT_NE(help.out.find("Код завершения: 0"), std::string::npos);
}

// A roster as spreadsheets save it, in either encoding and line end, with
// or without a header: its students are checked, a line that is no
// student's is named and skipped (status 2 when the rest matched).
TEST_F(CheckTest, RosterAsSpreadsheetsSaveIt) {
  baseline(root_ / "Иванов", "1 20 45 0,1 0,01 0,1");
  baseline(root_ / "b", "2 30 60 0,2 0,02 0,05");
  struct Case {
    std::string bytes;
    int status;
    std::string err;
  };
  const Case kCases[] = {
      {"\xEF\xBB\xBF"
       "Папка;m;v;a;k1;k2;dt\nИванов;1;20;45;0,1;0,01;0,1\nb;2;30;60;0,2;0,02;0,05\n",
       0, ""},
      {"\xC8\xE2\xE0\xED\xEE\xE2;1;20;45;0,1;0,01;0,1\r\n\"b\";2;30.0;60;0,2;0,02;0,05;;\r\n\r\n",
       0, ""},
      {"Иванов;1;20;45;0,1;0,01;0,1\nb;2;30;60;0,2;0,02\nb;2;30;60;0,2;0,02;0,05\n", 2,
       "Ошибка: список roster.csv, строка 2: нужны папка и шесть чисел (масса, скорость, угол, "
       "k1, k2, dt) через точку с запятой; строка пропущена.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    std::ofstream(root_ / "roster.csv", std::ios::binary) << c.bytes;
    const Outcome r = run("--roster roster.csv");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_NE(r.out.find("Все таблицы совпали: 8 таблиц."), std::string::npos) << r.out;
    EXPECT_EQ(lines_of(r.out).front(), "Иванов  problem1.txt  совпадает");
  }
}

// A folder without its numbers: the throw is recovered from the tables
// and said; the tables of that throw match.  Without the drag-free table
// it cannot be told, and nothing is checked.
TEST_F(CheckTest, ThrowRecoveredFromTheTablesWithoutNumbers) {
  baseline(root_ / "b", "2 30 60 0,2 0,02 0,05");
  Outcome r = run("b");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Бросок восстановлен по таблицам папки b: скорость 30 м/с, угол 60°, dt = 0,05 с, "
            "k1/m = 0,1 1/с, k2/m = 0,01 1/м (масса принята за 1 кг, k - за k/m).\n"
            "b  problem1.txt  совпадает\n"
            "b  problem2.txt  совпадает\n"
            "b  problem3.txt  совпадает\n"
            "b  problem4.txt  совпадает\n"
            "Все таблицы совпали: 4 таблицы.\n");
  fs::remove(root_ / "b" / "problem1.txt");
  r = run("b");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Ошибка: по таблицам папки b бросок не восстановить: скорость, угол и шаг берутся из "
            "таблицы problem1.txt, а её нет или в ней меньше двух строк. Укажите после папки шесть "
            "чисел. Справка: trajectory-check --help\n");
}

}  // namespace
