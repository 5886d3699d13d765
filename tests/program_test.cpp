// The built program, end to end: typed input in, files and console out.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "expected_console.h"
#include "terminal_support.h"
#include "test_support.h"
#include "trajectory_problems.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;

using expected::all_solved;
using expected::complete_run;
using expected::done;
using expected::kExampleAccuracy;
using expected::kPause;
using expected::kPrompts;

using test_support::read_file;

struct Case {
  std::string input;  // as typed
  std::string fixture;
  std::string warnings;  // what stderr says
  std::string what;
};

// "\\n" as the line break it stands for.
std::string unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool line_break = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
    out.push_back(line_break ? '\n' : text[i]);
    if (line_break) ++i;
  }
  return out;
}

// The end-to-end cases that the Windows run shares.
std::vector<Case> end_to_end_cases() {
  std::vector<Case> cases;
  std::ifstream in(CASES_FILE);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() != 4) {
      ADD_FAILURE() << "not four fields: " << line;
      continue;
    }
    cases.push_back({unescaped(fields[0]), fields[1], unescaped(fields[2]), fields[3]});
  }
  return cases;
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::make_work_dir("program_test_");
    work_ = root_ / "work";
    fs::create_directory(work_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the program (or another of the project's) in work_ with the given
  // standard input; the console encoding follows `locale` (LC_ALL, or no
  // locale variable at all when empty), with the arguments `args`.  A run
  // that crashes, or does not end within two minutes and is killed, is
  // reported with status -1.
  Outcome run(const std::string& input, const std::string& locale = "C.UTF-8",
              const std::string& program = TRAJECTORY_PROGRAM, const std::string& args = "") {
    std::ofstream(root_ / "in", std::ios::binary) << input;
    // No locale variable but the one given ("" for none at all).
    const std::string command =
        "cd '" + work_.string() + "' && env -u LC_ALL -u LC_CTYPE -u LANG " +
        (locale.empty() ? std::string() : "LC_ALL=" + locale) + " timeout -s KILL 120 '" + program +
        "' " + args + " <'" + (root_ / "in").string() + "' >'" + (root_ / "out").string() +
        "' 2>'" + (root_ / "err").string() + "'";
    const int raw = std::system(command.c_str());
    Outcome result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (result.status > 128) result.status = -1;  // killed by a signal (timeout's 137)
    result.out = read_file(root_ / "out");
    result.err = read_file(root_ / "err");
    return result;
  }

  void expect_tables(const std::string& fixture) {
    for (const trajectory::Problem& p : trajectory::kProblems) {
      const std::string name(p.file_name);
      EXPECT_EQ(read_file(work_ / name), read_file(fs::path(FIXTURE_DIR) / fixture / name))
          << name << " differs from fixture " << fixture;
    }
  }

  fs::path root_, work_;
};

TEST_F(ProgramTest, TablesMatchTheReferenceByteForByte) {
  const std::vector<Case> cases = end_to_end_cases();
  ASSERT_GE(cases.size(), 10u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.input);
    const Outcome r = run(c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, complete_run());
    EXPECT_EQ(r.err, c.warnings);
    expect_tables(c.fixture);
  }
}

// A numbers file that Notepad or PowerShell saved as UTF-16, of either byte
// order, gives the tables of the plain file.
TEST_F(ProgramTest, UnicodeNumbersFilesGiveTheSameTables) {
  const std::string typed = "1 20 45 0,1 0,01 0,1\r\n";
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little ? "UTF-16 LE" : "UTF-16 BE");
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : typed) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    const Outcome r = run(bytes);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, kExampleAccuracy);
    EXPECT_EQ(r.out, complete_run());
    expect_tables("normal");
  }
}

// Random throws against the plain fprintf implementation, an independent
// reference for the models, the loop and the number format alike.
TEST_F(ProgramTest, RandomThrowsMatchThePrintfBaseline) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> mass(0.05, 10), speed(0, 60), angle(-20, 110),
      k_linear(0, 2), k_quadratic(0, 0.2);
  const double steps[] = {0.1, 0.05, 0.01, 0.0037, 0.015625};
  const fs::path reference = root_ / "reference";
  fs::create_directory(reference);
  for (int i = 0; i < 40; ++i) {
    const double in[6] = {mass(random),     speed(random),       angle(random),
                          k_linear(random), k_quadratic(random), steps[random() % 5]};
    std::string typed, args;
    for (const double v : in) {
      char text[64];
      std::snprintf(text, sizeof text, "%.17g", v);
      args += std::string(" ") + text;
      std::string with_comma = text;
      if (const auto point = with_comma.find('.'); point != std::string::npos) {
        with_comma[point] = ',';
      }
      typed += with_comma + "\n";
    }
    SCOPED_TRACE(args);
    ASSERT_EQ(
        std::system(("cd '" + reference.string() + "' && '" PRINTF_BASELINE "'" + args).c_str()),
        0);
    ASSERT_EQ(run(typed).status, 0);
    for (const trajectory::Problem& p : trajectory::kProblems) {
      const std::string name(p.file_name);
      ASSERT_EQ(read_file(work_ / name), read_file(reference / name)) << name;
    }
  }
}

// Inputs that make a table mislead are warned of, a line each: the inputs
// before the first table, a Verlet table more than 1 % off the true flight
// after its own completion message, with a step that brings it within; the
// tables, stdout and the status stay what they would be without the
// warnings (the printf baseline, which warns of nothing).
TEST_F(ProgramTest, WarningsChangeNothingButStandardError) {
  struct Case {
    const char* input;
    std::vector<std::string> warnings;  // the start of each line, in order
  };
  const std::string off = " таблица problem";
  const Case cases[] = {
      {"1 20 45 0.1 0.01 0.001", {}},  // the README's example at a step that does
      {"2 15 30 0.5 0.02 0.005", {}},
      {"1 20 45 0.1 0.01 0.01", {"в задаче 4 при шаге dt = 0,01 с" + off + "4.txt отклоняется"}},
      {"1 20 45 0.1 0.01 0.1",
       {"в задаче 2 при шаге dt = 0,1 с" + off + "2.txt отклоняется",
        "в задаче 4 при шаге dt = 0,1 с" + off + "4.txt отклоняется"}},
      {"0.01 20 45 0.1 0.01 0.02",
       {"в задаче 2 при шаге dt = 0,02 с" + off + "2.txt отклоняется",
        "в задаче 4 при шаге dt = 0,02 с" + off + "4.txt отклоняется"}},
      {"1 10000 45 0.1 0.01 0.01",
       {"в задаче 4 шаг dt = 0,01 с так велик для сопротивления воздуха, что уже первая точка "
        "после старта оказывается под землёй"}},
      {"-1 20 45 0.1 0.01 0.1", {"масса тела -1 кг отрицательна"}},
      {"1 20 45 0.1 0.01 -0.1", {"шаг по времени dt = -0,1 с отрицателен"}},
      {"1 20 0 0.1 0.01 0.1", {"бросок не направлен вверх"}},
      {"1 -20 45 0.1 0.01 0.1", {"бросок не направлен вверх"}},
      // A push measured against its own true flight like any drag.
      {"1 20 45 -0.1 -0.01 0.1",
       {"коэффициент линейного сопротивления -0,1 отрицателен",
        "коэффициент квадратичного сопротивления -0,01 отрицателен",
        "в задаче 2 при шаге dt = 0,1 с" + off + "2.txt отклоняется",
        "в задаче 4 при шаге dt = 0,1 с" + off + "4.txt отклоняется"}},
      {"1 20 45 0.1 0.01 1",
       {"шаг dt = 1 с велик для полёта: в таблице задачи 1 будет всего 3 "
        "строки (полёт без сопротивления воздуха длится 2,88 с). Чтобы строк было больше 10, в "
        "следующий раз возьмите dt не больше 0,288 с",
        "в задаче 2 при шаге dt = 1 с" + off + "2.txt отклоняется",
        "в задаче 4 при шаге dt = 1 с" + off + "4.txt отклоняется"}},
  };
  const fs::path reference = root_ / "reference";
  fs::create_directory(reference);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ASSERT_EQ(std::system(
                  ("cd '" + reference.string() + "' && '" PRINTF_BASELINE "' " + c.input).c_str()),
              0);
    const Outcome r = run(std::string(c.input) + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, complete_run());
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), c.warnings.size()) << r.err;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].rfind("Предупреждение: " + c.warnings[i], 0), 0u) << lines[i];
    }
    for (const trajectory::Problem& p : trajectory::kProblems) {
      const std::string name(p.file_name);
      EXPECT_EQ(read_file(work_ / name), read_file(reference / name)) << name;
    }
  }
}

// The step that an accuracy warning advises, read back from the message and
// typed in: its table is within 1 %, and the run says nothing of it.
TEST_F(ProgramTest, TheAdvisedStepGivesATableWithinOnePerCent) {
  const std::string advice = "при dt не больше ";
  const std::string take = "возьмите dt не больше ";
  int advised = 0;
  for (const std::string numbers : {"1 20 45 0,1 0,01 ", "0,01 20 45 0,1 0,01 ", "1 20 45 1 0 ",
                                    "1 20 45 0,1 10 ", "70 50 35 0,25 0,25 "}) {
    for (const std::string dt : {"0,1", "0,0999", "0,3"}) {
      SCOPED_TRACE(numbers + dt);
      const Outcome r = run(numbers + dt + "\n");
      ASSERT_EQ(r.status, 0) << r.err;
      std::istringstream err(r.err);
      for (std::string line; std::getline(err, line);) {
        std::size_t at = line.find(advice);
        std::size_t length = advice.size();
        if (at == std::string::npos) {
          at = line.find(take);
          length = take.size();
        }
        if (at == std::string::npos) continue;
        const std::string problem = line.substr(line.find("в задаче ") + 17, 1);
        const std::string step =
            line.substr(at + length, line.find(" с", at + length) - at - length);
        SCOPED_TRACE(std::string("problem ").append(problem).append(" at dt ").append(step));
        ASSERT_TRUE(step.find_first_not_of("0123456789,") == std::string::npos) << step;
        const Outcome again = run(std::string(numbers).append(step).append("\n"));
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.out, complete_run());
        EXPECT_EQ(again.err.find("в задаче " + problem + " при шаге"), std::string::npos)
            << again.err;
        EXPECT_EQ(again.err.find("в задаче " + problem + " шаг"), std::string::npos) << again.err;
        ++advised;
      }
    }
  }
  EXPECT_GE(advised, 20);  // both Verlet problems of nearly every run, a launch row only twice
}

// The console gets the program's own CP1251 bytes where the locale names
// that code page, and UTF-8 everywhere else, no locale at all included.
TEST_F(ProgramTest, ConsoleIsCp1251OnlyWhereTheLocaleNamesIt) {
  const std::string expected = complete_run();
  for (const char* locale : {"ru_RU.CP1251", "ru_RU.cp1251", "windows-1251"}) {
    const Outcome r = run("1 20 45 0,1 0,01 0,1\n", locale);
    EXPECT_EQ(r.status, 0);
    std::ofstream(root_ / "cp1251", std::ios::binary) << r.out;
    const std::string decoded_path = (root_ / "decoded").string();
    ASSERT_EQ(std::system(("iconv -f CP1251 -t UTF-8 '" + (root_ / "cp1251").string() + "' > '" +
                           decoded_path + "'")
                              .c_str()),
              0);
    EXPECT_EQ(read_file(decoded_path), expected) << locale;
  }
  for (const char* locale : {"", "C", "POSIX", "C.UTF-8", "ru_RU.KOI8-R"}) {
    const Outcome r = run("1 20 45 0,1 0,01 0,1\n", locale);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected) << locale;
  }
}

TEST_F(ProgramTest, RefusedInputIsAskedAgain) {
  struct Case {
    const char* input;
    int prompt;         // the question asked twice, 0 to 5
    const char* error;  // what stderr says
  };
  const Case cases[] = {
      {"abc 1 20 45 0,1 0,01 0,1\n", 0, "«abc» — не число"},
      // A unit not the question's is refused for the question it came to,
      // and says so.
      {"1 20 км/ч 45 0,1 0,01 0,1\n", 2,
       "Ошибка (угол броска): «км/ч» — не число. Введите число, например 12,5 или 12.5, можно с "
       "единицей измерения: 45°.\n"},
      {"1 кг кг 20 45 0,1 0,01 0,1\n", 1, "Ошибка (скорость броска): «кг» — не число."},
      {"1м/с 1 20 45 0,1 0,01 0,1\n", 0, "Ошибка (масса тела): «1м/с» — не число."},
      {"1 20 45 с 0,1 0,01 0,1\n", 3,
       "Ошибка (коэффициент линейного сопротивления): «с» — не число."},
      {"1кг с 20 45 0,1 0,01 0,1\n", 1, "Ошибка (скорость броска): «с» — не число."},
      {"1 20 45 0,1 0,01 0 0,1\n", 5, "шаг по времени dt должен быть отличен от нуля"},
      {"1 20 45 0,1 0,01 -0 0,1\n", 5, "шаг по времени dt должен быть отличен от нуля"},
      {"0 1 20 45 0,1 0,01 0,1\n", 0, "масса тела должна быть отлична от нуля"},
      {"1 20 1,2,3 45 0,1 0,01 0,1\n", 2, "не число"},
      {"1 20 45 +-5 0,1 0,01 0,1\n", 3, "не число"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Outcome r = run(c.input);
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> prompts;
    std::istringstream lines(kPrompts);
    for (std::string line; std::getline(lines, line);) prompts.push_back(line + "\n");
    std::string expected;
    for (int i = 0; i < 6; ++i) {
      expected += prompts[i];
      if (i == c.prompt) expected += prompts[i];
    }
    EXPECT_EQ(r.out, complete_run(expected));
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    expect_tables("normal");
  }
}

// An answer followed by its own unit, attached or after a space, is that
// number, in each encoding the console or a numbers file may give; a unit
// after a space asks nothing again.
TEST_F(ProgramTest, AnswersMayCarryTheirUnits) {
  const char* const inputs[] = {
      "1 кг\n20 м/с\n45°\n0,1 кг/с\n0,01 кг/м\n0,1 с\n",
      "1кг 20м/с 45 ° 0,1кг/с 0,01кг/м 0,1с",
      "1 кг 20 м/с 45 град 0.1 кг/с 0.01 кг/м 0.1 с\n",
      "1 20 м/с 45°\n0,1 0,01 0,1\n",
      // Windows-1251, as the program's console gives it
      "1 \xEA\xE3\n20 \xEC/\xF1\n45\xB0\n0,1 \xEA\xE3/\xF1\n0,01 \xEA\xE3/\xEC\n0,1 \xF1\n",
      // CP866, as cmd's echo writes a numbers file
      "1 \xAA\xA3\n20 \xAC/\xE1\n45\xF8\n0,1 \xAA\xA3/\xE1\n0,01 \xAA\xA3/\xAC\n0,1 \xE1\n",
      // UTF-8 with Notepad's byte-order mark: the mark and the numbers, one
      // literal in two parts.
      "\xEF\xBB\xBF"  // NOLINT(bugprone-suspicious-missing-comma): one input
      "1 кг\n20 м/с\n45°\n0,1\n0,01\n0,1 с\n",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const Outcome r = run(input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, complete_run());
    EXPECT_EQ(r.err, kExampleAccuracy);
    expect_tables("normal");
  }
}

// The six numbers as arguments: the dialogue's tables, messages and status,
// with no prompt and no pause, in the current folder or in the one -C
// (--dir) names, made where it is missing.
TEST_F(ProgramTest, NumbersAsArgumentsWriteTheDialoguesTables) {
  const std::vector<Case> cases = end_to_end_cases();
  ASSERT_GE(cases.size(), 10u);
  for (const char* folder : {"", "-C 'в папке/dt 0,1'", "--dir sub"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(folder) + " " + c.what + ": " + c.input);
      std::string input = c.input;
      if (input.starts_with("\xEF\xBB\xBF")) input.erase(0, 3);  // a file's mark, not a number's
      std::string args = folder;
      std::istringstream tokens(input);
      for (std::string token; tokens >> token;) args += " '" + token + "'";
      fs::remove_all(work_);
      fs::create_directory(work_);
      const Outcome r = run("", "C.UTF-8", TRAJECTORY_PROGRAM, args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, all_solved());
      EXPECT_EQ(r.err, c.warnings);
      const fs::path tables = std::string(folder).empty()          ? work_
                              : std::string(folder) == "--dir sub" ? work_ / "sub"
                                                                   : work_ / "в папке" / "dt 0,1";
      for (const trajectory::Problem& p : trajectory::kProblems) {
        const std::string name(p.file_name);
        EXPECT_EQ(read_file(tables / name), read_file(fs::path(FIXTURE_DIR) / c.fixture / name))
            << name;
      }
      if (tables != work_) {
        EXPECT_FALSE(fs::exists(work_ / "problem1.txt"));
      }
    }
  }
  // Units as in the dialogue, and the dialogue itself into a folder of its own.
  fs::remove_all(work_);
  fs::create_directory(work_);
  Outcome r = run("", "C.UTF-8", TRAJECTORY_PROGRAM, "1кг 20 м/с 45° 0,1 0,01 кг/м 0,1 с");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kExampleAccuracy);
  expect_tables("normal");
  fs::remove_all(work_);
  fs::create_directory(work_);
  r = run("1 20 45 0,1 0,01 0,1\n", "C.UTF-8", TRAJECTORY_PROGRAM, "-C run1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, complete_run());
  EXPECT_EQ(read_file(work_ / "run1" / "problem4.txt"),
            read_file(fs::path(FIXTURE_DIR) / "normal" / "problem4.txt"));
}

// Wrong numbers on the command line are refused before any file is
// touched, naming the question; a folder that cannot be made is named too.
TEST_F(ProgramTest, WrongNumbersAsArgumentsTouchNoFile) {
  struct Case {
    const char* args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"1 20 45 0,1 0,01", 3,
       "Ошибка (шаг по времени dt): в командной строке 5 из 6 чисел, и этого нет. Справка: "
       "trajectory --help\n"},
      {"-C new 1 20 45", 3,
       "Ошибка (коэффициент линейного сопротивления): в командной строке 3 из 6 чисел, и этого "
       "нет. Справка: trajectory --help\n"},
      {"1 20 45 0,1 0,01 0,1 0,1", 3,
       "Ошибка: непонятный аргумент «0,1». Справка: trajectory --help\n"},
      {"1 20 45 0,1 0,01 0,1 с с", 3,
       "Ошибка: непонятный аргумент «с». Справка: trajectory --help\n"},
      {"1 20 км/ч 0,1 0,01 0,1", 3,
       "Ошибка (угол броска): «км/ч» — не число. Введите число, например 12,5 или 12.5, можно с "
       "единицей измерения: 45°.\n"},
      {"1 20 45 0,1 0,01 nan", 3,
       "Ошибка (шаг по времени dt): «nan» — «не число» (NaN), а не значение величины: таблицы с "
       "ним не имели бы смысла. Введите число, например 12,5 или 12.5, можно с единицей "
       "измерения: 0,01 с.\n"},
      {"0 20 45 0,1 0,01 0,1", 3,
       "Ошибка: масса тела должна быть отлична от нуля. При нулевой массе точное решение с "
       "сопротивлением воздуха не определено, и тело никогда не упадёт. Нужна масса, например 1 "
       "или 0,5.\n"},
      {"1 20 45 0,1 0,01 0,1 -C", 3,
       "Ошибка: после -C нужно имя папки. Справка: trajectory --help\n"},
      {"-C a --dir b 1 20 45 0,1 0,01 0,1", 3,
       "Ошибка: непонятный аргумент «--dir». Справка: trajectory --help\n"},
      {"1 20 45 0,1 0,01 0,1 -q", 3,
       "Ошибка: непонятный аргумент «-q». Справка: trajectory --help\n"},
      {"-C problem1.txt/x 1 20 45 0,1 0,01 0,1", 2,
       "Ошибка: не удалось создать папку «problem1.txt/x»: часть пути не является папкой\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove_all(work_);
    fs::create_directory(work_);
    std::ofstream(work_ / "problem1.txt") << "old";
    const Outcome r = run("", "C.UTF-8", TRAJECTORY_PROGRAM, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_file(work_ / "problem1.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), 1);
  }
}

TEST_F(ProgramTest, OverlongTokenIsRefusedAndSkipped) {
  const Outcome r = run(std::string(1 << 20, '9') + " 1 20 45 0,1 0,01 0,1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("не число"), std::string::npos);
  expect_tables("normal");
}

TEST_F(ProgramTest, EarlyEndOfInputTouchesNoFile) {
  std::ofstream(work_ / "problem1.txt") << "old";
  for (const char* input : {"", "1 20 45\n", "1 20 45 0,1 0,01", "1 20 45 0,1 0,01 0 x"}) {
    SCOPED_TRACE(input);
    const Outcome r = run(input);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ввод закончился"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Задача"), std::string::npos);
    EXPECT_EQ(read_file(work_ / "problem1.txt"), "old");
    EXPECT_FALSE(fs::exists(work_ / "problem2.txt"));
  }
}

TEST_F(ProgramTest, FailedTableIsReportedAndTheOthersStillRun) {
  struct Case {
    const char* setup;  // what stands in the way, in the working directory
    int problem;
    const char* reason;
  };
  const Case cases[] = {
      {"ln -s /dev/full problem1.txt", 1, "problem1.txt: на диске не осталось места"},
      {"mkdir problem3.txt", 3, "problem3.txt: это папка"},
      {"ln -s missing/problem4.txt problem4.txt", 4, "problem4.txt: нет такого файла или папки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    fs::remove_all(work_);
    fs::create_directory(work_);
    ASSERT_EQ(std::system(("cd '" + work_.string() + "' && " + c.setup).c_str()), 0);
    const Outcome r = run("1 20 45 0,1 0,01 0,1\n");
    EXPECT_NE(r.status, 0);
    const std::string name = "problem" + std::to_string(c.problem) + ".txt";
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    std::string expected = kPrompts;
    for (const trajectory::Problem& p : trajectory::kProblems) {
      if (p.number != c.problem) expected += done(p.number);
    }
    EXPECT_EQ(r.out, expected + kPause);
  }
}

// Both programs answer --help and --version (trajectory --list too) and
// refuse anything else with a status of its own, before they read or touch
// any file.
TEST_F(ProgramTest, OptionsAreAnsweredOrRefusedBeforeAnyFileIsTouched) {
  struct Case {
    const char* program;
    const char* args;
    int status;
    std::string out;  // the start of stdout
    std::string err;
  };
  const std::string version(kVersion);
  const Case cases[] = {
      {TRAJECTORY_PROGRAM, "--help", 0,
       "Использование: trajectory [-C ПАПКА] [МАССА СКОРОСТЬ УГОЛ K1 K2 DT]\n", ""},
      {TRAJECTORY_PROGRAM, "-h", 0,
       "Использование: trajectory [-C ПАПКА] [МАССА СКОРОСТЬ УГОЛ K1 K2 DT]\n", ""},
      {TRAJECTORY_PROGRAM, "--version", 0, "trajectory " + version + "\n", ""},
      {TRAJECTORY_PROGRAM, "-V", 0, "trajectory " + version + "\n", ""},
      {TRAJECTORY_PROGRAM, "--verbose", 3, "",
       "Ошибка: непонятный аргумент «--verbose». Справка: trajectory --help\n"},
      {TRAJECTORY_PROGRAM, "--help --version", 3, "",
       "Ошибка: непонятный аргумент «--version». Справка: trajectory --help\n"},
      {TRAJECTORY_PROGRAM, "--list", 0, "problem1.txt\n", ""},
      {TRAJECTORY_PROGRAM, "--list --list", 3, "",
       "Ошибка: непонятный аргумент «--list». Справка: trajectory --help\n"},
      {TRAJECTORY_PLOT, "--list", 3, "",
       "Ошибка: непонятный аргумент «--list». Справка: trajectory-plot --help\n"},
      {TRAJECTORY_PROGRAM, "1 20 45 0,1 0,01 0,1 --list", 3, "",
       "Ошибка: непонятный аргумент «--list». Справка: trajectory --help\n"},
      {TRAJECTORY_PLOT, "--help", 0, "Использование: trajectory-plot", ""},
      {TRAJECTORY_PLOT, "--version", 0, "trajectory-plot " + version + "\n", ""},
      {TRAJECTORY_PLOT, "-x", 3, "",
       "Ошибка: непонятный аргумент «-x». Справка: trajectory-plot --help\n"},
  };
  ASSERT_EQ(run("1 20 45 0,1 0,01 0,1\n").status, 0);  // tables for the plot to find
  std::ofstream(work_ / "problem1.txt") << "old";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const Outcome r = run("1 20 45 0,1 0,01 0,1\n", "C.UTF-8", c.program, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_file(work_ / "problem1.txt"), "old");
    EXPECT_FALSE(fs::exists(work_ / "trajectories.svg"));
  }
  // The help says what is asked, what is written, how to feed the numbers
  // and what the statuses mean.
  const std::string help = run("", "C.UTF-8", TRAJECTORY_PROGRAM, "--help").out;
  for (const char* part : {"массу тела", "problem4.txt", "echo 1 20 45 0.1 0.01 0.01 | trajectory",
                           "  3  неверные аргументы", "  --list  ",
                           "trajectory 1 20 45 0.1 0.01 0.01\n", "-C, --dir ПАПКА", "20 м/с"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

// --list names the tables, one a line, in the order in which a run reports
// them: the very files that the run writes, and no others.  It writes none
// itself, and reads no input.
TEST_F(ProgramTest, ListNamesTheFilesThatARunWrites) {
  const Outcome listed = run("1 20 45 0,1 0,01 0,1\n", "C.UTF-8", TRAJECTORY_PROGRAM, "--list");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  EXPECT_TRUE(fs::is_empty(work_));
  ASSERT_FALSE(listed.out.empty());
  EXPECT_EQ(listed.out.back(), '\n');
  std::vector<std::string> names;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) names.push_back(line);

  const Outcome r = run("1 20 45 0,1 0,01 0,1\n");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> written;
  for (const fs::directory_entry& entry : fs::directory_iterator(work_)) {
    written.push_back(entry.path().filename().string());
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(sorted, written);
  // The run's reports name the files in the listed order.
  std::size_t at = 0;
  for (const std::string& name : names) {
    at = r.out.find("Ответ в файле " + name + "\n", at);
    ASSERT_NE(at, std::string::npos) << name << " not reported in the listed order";
  }
}

// Problem 3 with a strong negative drag stays at an infinite height for
// ever; its file stops at 1 GiB, on a whole row, and the run says so.
TEST_F(ProgramTest, EndlessTableIsCutAtOneGibibyte) {
  const Outcome r = run("1 10 45 -1000 0,01 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kPrompts + done(1) + done(2) + done(4) + kPause);
  // The warnings about the inputs, then the cut, then problem 4's own
  // (its first point after the launch is already below the ground), and no
  // progress line where stderr is not a terminal.
  const std::string cut =
      "Задача 3 не решена до конца: файл problem3.txt достиг предельного размера 1 ГиБ, и "
      "таблица в нём обрезана.\n";
  const std::size_t at = r.err.find(cut);
  ASSERT_NE(at, std::string::npos) << r.err;
  const std::string after = r.err.substr(at + cut.size());
  EXPECT_EQ(after.rfind("Предупреждение: в задаче 4 шаг dt = 1 с так велик", 0), 0u) << after;
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << after;
  EXPECT_EQ(r.err.find("Запись таблиц"), std::string::npos);
  const auto size = fs::file_size(work_ / "problem3.txt");
  EXPECT_LE(size, std::uintmax_t{1} << 30);
  EXPECT_GT(size, (std::uintmax_t{1} << 30) - 200);
  std::ifstream in(work_ / "problem3.txt", std::ios::binary);
  in.seekg(-1, std::ios::end);
  EXPECT_EQ(in.get(), '\n');
  // The picture's summary says it was cut, and gives it no range.
  const Outcome plot = run("", "C.UTF-8", TRAJECTORY_PLOT);
  EXPECT_EQ(plot.status, 0) << plot.err;
  EXPECT_NE(plot.out.find("Задача 3. Линейное сопротивление, точное решение: таблица обрезана на "
                          "пределе размера файла при t = "),
            std::string::npos)
      << plot.out;
}

// Random dialogues: numbers with either separator, zeros where they are
// refused, near-numbers, junk bytes, huge tokens, odd white space, and input
// that ends early.  The program never crashes or hangs, asks exactly once per
// token it reads, exits 0 only when six numbers were taken and all four tables
// are complete, and never leaves a table without its title line.
class RandomDialogue {
 public:
  explicit RandomDialogue(std::uint64_t seed) : random_(seed) {}

  std::string input;
  int answers = 0;      // numbers the program must take (at most six)
  int tokens_read = 0;  // tokens it reads up to the sixth answer

  void generate() {
    const bool end_early = chance(0.3);
    const int stop_after = end_early ? static_cast<int>(random_() % 6) : 6;
    while (answers < stop_after) {
      space();
      ++tokens_read;
      const double kind = uniform(0, 1);
      if (kind < 0.55) {
        number();
      } else if (kind < 0.75) {
        input += pick({"1,2,3", "+-5", "1e", "e5", "1..2", ",", "-", "12kg", "0x10", "1e+", "--1",
                       "1,5.", "inf1", "nan(1)", "\xD0\xB0", "1\u00A05"});
      } else if (kind < 0.95) {
        junk();
      } else {
        input += std::string(4097 + random_() % 20000, '7');
      }
    }
    if (end_early && chance(0.5)) {
      space();
      junk();  // a last refused token before the end
      ++tokens_read;
    }
    if (chance(0.5)) space();
  }

 private:
  bool chance(double p) { return uniform(0, 1) < p; }
  double uniform(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(random_);
  }
  std::string pick(std::initializer_list<const char*> list) {
    return *(list.begin() + random_() % list.size());
  }
  void space() {
    const int n = 1 + static_cast<int>(random_() % 3);
    for (int i = 0; i < n; ++i) input += pick({" ", "\t", "\n", "\r\n", "\v", "\f", "  \n"});
  }
  void junk() {
    input.push_back('#');
    const int n = static_cast<int>(random_() % 12);
    for (int i = 0; i < n; ++i) {
      char c = static_cast<char>(random_() % 256);
      if (c == ' ' || (c >= '\t' && c <= '\r')) c = '?';
      input.push_back(c);
    }
  }
  void number() {
    // The question this token answers decides what a sensible value is.
    const int question = answers;
    double value = 0;
    bool zero = false;
    switch (question) {
      case 0:
        value = uniform(0.1, 5);
        zero = chance(0.15);
        break;
      case 1:
        value = uniform(0, 30);
        break;
      case 2:
        value = uniform(-200, 200);
        break;
      case 3:
        value = uniform(0, 1);
        break;
      case 4:
        value = uniform(0, 0.05);
        break;
      default:
        value = chance(0.03) ? -uniform(0.01, 0.2) : uniform(0.005, 0.2);
        zero = chance(0.15);
        break;
    }
    char text[64];
    if (zero) {
      input += pick({"0", "-0", "0,0", "0.000", "0e7", "+0"});
      if (question != 0 && question != 5) ++answers;
      return;
    }
    std::snprintf(text, sizeof text, chance(0.2) ? "%.6e" : "%.6f", value);
    std::string s = text;
    if (chance(0.6)) {
      if (const auto point = s.find('.'); point != std::string::npos) s[point] = ',';
    }
    if (value >= 0 && chance(0.1)) s.insert(s.begin(), '+');
    input += s;
    ++answers;
  }

  std::mt19937_64 random_;
};

TEST_F(ProgramTest, RandomDialoguesNeverBreakIt) {
  std::vector<std::string> titles;
  for (const trajectory::Problem& p : trajectory::kProblems) {
    const std::string fixture = read_file(fs::path(FIXTURE_DIR) / "normal" / p.file_name);
    titles.push_back(fixture.substr(0, fixture.find('\n') + 1));
  }
  for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
    RandomDialogue dialogue(seed);
    dialogue.generate();
    fs::remove_all(work_);
    fs::create_directory(work_);
    const Outcome r = run(dialogue.input);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_NE(r.status, -1) << "crashed or hung";
    std::size_t prompts = 0;
    for (std::size_t at = r.out.find("Введите"); at != std::string::npos;
         at = r.out.find("Введите", at + 1)) {
      ++prompts;
    }
    if (dialogue.answers < 6) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(prompts, static_cast<std::size_t>(dialogue.tokens_read) + 1);
      EXPECT_TRUE(fs::is_empty(work_)) << "files written without six numbers";
      EXPECT_NE(r.err.find("ввод закончился"), std::string::npos);
      continue;
    }
    EXPECT_EQ(prompts, static_cast<std::size_t>(dialogue.tokens_read));
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const std::string table = read_file(work_ / trajectory::kProblems[i].file_name);
      EXPECT_EQ(table.substr(0, titles[i].size()), titles[i]) << trajectory::kProblems[i].number;
    }
    const bool all_done = r.out.find(all_solved()) != std::string::npos;
    if (r.status == 0) {
      EXPECT_TRUE(all_done);
    } else {
      EXPECT_EQ(r.status, 2);
      EXPECT_FALSE(all_done);
      EXPECT_NE(r.err.find("не решена до конца"), std::string::npos) << r.err;
    }
  }
}

// The companion that draws the tables, run where the tables are.
TEST_F(ProgramTest, PlotDrawsWhatItCanAndNamesWhatItCannot) {
  auto plot = [&]() { return run("", "C.UTF-8", TRAJECTORY_PLOT); };
  auto curves = [&]() {
    const std::string svg = read_file(work_ / "trajectories.svg");
    std::size_t n = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
      ++n;
    }
    return n;
  };

  // The example's tables: the summary and the picture as they must be.
  const fs::path fixture = fs::path(FIXTURE_DIR) / "normal";
  for (const trajectory::Problem& p : trajectory::kProblems) {
    const std::string name(p.file_name);
    fs::copy_file(fixture / name, work_ / name);
  }
  Outcome r = plot();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, read_file(fixture / "plot_summary.txt"));
  EXPECT_EQ(read_file(work_ / "trajectories.svg"), read_file(fixture / "trajectories.svg"));
  EXPECT_EQ(curves(), 13u);  // four models, their speeds and energies, and the deviation

  // Tables with Windows line ends read the same.
  for (const trajectory::Problem& p : trajectory::kProblems) {
    const fs::path name = work_ / p.file_name;
    std::string crlf;
    for (const char c : read_file(name)) {
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    std::ofstream(name, std::ios::binary) << crlf;
  }
  EXPECT_EQ(plot().status, 0);
  EXPECT_EQ(read_file(work_ / "trajectories.svg"), read_file(fixture / "trajectories.svg"));

  fs::remove(work_ / "problem2.txt");
  std::ofstream(work_ / "problem3.txt") << "hello\n";
  r = plot();
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("problem2.txt: нет такого файла или папки"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("problem3.txt не похож на таблицу траектории"), std::string::npos) << r.err;
  EXPECT_EQ(curves(), 6u);  // two, their speeds and energies; no deviation without problem 2

  for (const char* name : {"problem1.txt", "problem3.txt", "problem4.txt", "trajectories.svg"}) {
    fs::remove(work_ / name);
  }
  r = plot();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("нет ни одной таблицы"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(work_ / "trajectories.svg"));
}

// Several runs in one picture: the same input at three steps; the summary
// gives each run's deviation and the observed order between them, the
// picture goes where -o says, the CSV where --csv says.  Wrong arguments
// are refused with status 3, and nothing is written.
TEST_F(ProgramTest, PlotComparesRunsAndRefusesWrongArguments) {
  const std::vector<std::string> steps = {"0,01", "0,005", "0,0025"};
  for (const std::string& dt : steps) {
    fs::create_directory(work_ / ("dt" + dt));
    std::string command = "cd '" + (work_ / ("dt" + dt)).string();
    command += "' && echo 1 20 45 0,1 0,01 " + dt + " | '" TRAJECTORY_PROGRAM "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  Outcome r =
      run("", "C.UTF-8", TRAJECTORY_PLOT, "dt0,01 dt0,005 dt0,0025 -o runs.svg --csv runs.csv");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* part :
       {"Папка dt0,01, dt = 0,01 с:\n", "Папка dt0,0025, dt = 0,0025 с:\n",
        "  Задача 3. Линейное сопротивление, точное решение: полёт 2,758 с, дальность 34,083 м",
        "наибольшее расстояние 0,1710 м", "наибольшее расстояние 0,0858 м",
        "Наблюдаемый порядок метода Верле между dt = 0,01 и 0,005 с: 0,99.\n",
        "Наблюдаемый порядок метода Верле между dt = 0,005 и 0,0025 с: 1,00.\n",
        "Рисунок траекторий записан в файл runs.svg\n",
        "Таблицы для Excel и LibreOffice записаны в файл runs.csv\n"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  }
  const std::string svg = read_file(work_ / "runs.svg");
  EXPECT_NE(svg.find("id=\"curve3_4\""), std::string::npos);
  EXPECT_NE(svg.find("id=\"deviation3\""), std::string::npos);
  EXPECT_FALSE(fs::exists(work_ / "trajectories.svg"));
  const std::string csv = read_file(work_ / "runs.csv");
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF"
                      "dt0,01: t, с;dt0,01: x1, м;",
                      0),
            0u);
  EXPECT_NE(csv.find(";dt0,005: t, с;"), std::string::npos);

  struct Wrong {
    const char* args;
    const char* err;
  };
  const Wrong wrong[] = {
      {"missing",
       "Ошибка: папки «missing» нет. Проверьте её имя. Справка: trajectory-plot --help\n"},
      {"dt0,01 -o", "Ошибка: после «-o» нужно имя файла. Справка: trajectory-plot --help\n"},
      {"--csv", "Ошибка: после «--csv» нужно имя файла. Справка: trajectory-plot --help\n"},
      {"--colour dt0,01",
       "Ошибка: непонятный аргумент «--colour». Справка: trajectory-plot --help\n"},
  };
  fs::remove(work_ / "runs.svg");
  for (const Wrong& w : wrong) {
    SCOPED_TRACE(w.args);
    r = run("", "C.UTF-8", TRAJECTORY_PLOT, std::string(w.args) + " -o wrong.svg");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, w.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(work_ / "wrong.svg"));
    EXPECT_FALSE(fs::exists(work_ / "trajectories.svg"));
  }
}

// A student's folder with a Cyrillic name, on a UTF-8 console and on a
// CP1251 one (whose names are CP1251 bytes): the summary, the picture and
// the spreadsheet name it as it is called, and the messages name its files.
TEST_F(ProgramTest, PlotNamesACyrillicFolderAsItIsCalled) {
  struct Case {
    const char* locale;
    std::string folder;   // the name as the file system holds it, and the console shows it
    std::string heading;  // "Папка", as the console shows it
  };
  const std::string utf8_name = "Лабораторная работа 1";
  const Case cases[] = {
      {"C.UTF-8", utf8_name, "Папка"},
      {"ru_RU.CP1251",
       "\xCB\xE0\xE1\xEE\xF0\xE0\xF2\xEE\xF0\xED\xE0\xFF \xF0\xE0\xE1\xEE\xF2\xE0 1",
       "\xCF\xE0\xEF\xEA\xE0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const fs::path folder = work_ / c.folder;
    fs::create_directory(folder);
    std::string command = "cd '" + folder.string();
    command += "' && echo 1 20 45 0,1 0,01 0,1 | '" TRAJECTORY_PROGRAM "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    fs::remove(folder / "problem4.txt");
    const Outcome r =
        run("", c.locale, TRAJECTORY_PLOT, "'" + c.folder + "' '" + c.folder + "' --csv runs.csv");
    EXPECT_EQ(r.status, 2);  // problem 4 is missing
    EXPECT_NE(r.out.find(c.heading + " " + c.folder + ", dt = 0,1 "), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.folder + "/problem4.txt"), std::string::npos) << r.err;
    const std::string svg = read_file(work_ / "trajectories.svg");
    EXPECT_NE(svg.find("Папка " + utf8_name + ", dt = 0,1 с"), std::string::npos);
    EXPECT_NE(read_file(work_ / "runs.csv").find(utf8_name + ": t, с;"), std::string::npos);
    fs::remove_all(folder);
  }
}

// A CSV of more lines than spreadsheets show is still written whole, and
// the user is told that only the first 1 048 576 will show.
TEST_F(ProgramTest, PlotWarnsWhenTheCsvIsLongerThanSpreadsheetsShow) {
  // Straight up at 1 m/s: a flight of 0,204 s, 1,07 million rows at this step.
  ASSERT_EQ(run("1 1 90 0 0 0,00000019\n").status, 0);
  const Outcome r = run("", "C.UTF-8", TRAJECTORY_PLOT, "--csv long.csv");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Предупреждение: в файле CSV больше 1 048 576 строк, а Excel и LibreOffice "
            "показывают только первые 1 048 576. Таблица с самым мелким шагом поместится при dt не "
            "меньше 0,0000002 с.\n");
  // The step advised: 2 v/g = 0,20394 s of flight in fewer lines than shown.
  EXPECT_LT(2 * 1 / 9.80665 / 0.0000002 + 2, 1048576.0);
  std::ifstream csv(work_ / "long.csv", std::ios::binary);
  std::size_t lines = 0;
  for (std::string line; std::getline(csv, line);) ++lines;
  EXPECT_GT(lines, std::size_t{1048576});
  const std::size_t rows = static_cast<std::size_t>(
      std::count(std::istreambuf_iterator<char>(std::ifstream(work_ / "problem1.txt").rdbuf()),
                 std::istreambuf_iterator<char>(), '\n'));
  EXPECT_EQ(lines, rows);  // the title's line is the header's
}

// The program on a pseudo-terminal (terminal_support.h).
struct OnTerminal : test_support::OnTerminal {
  OnTerminal(const fs::path& dir, const std::string& typed, bool then_read = false)
      : test_support::OnTerminal(TRAJECTORY_PROGRAM, dir, typed, {.then_read = then_read}) {}
};

// On a terminal the final pause takes one key, without Enter, and leaves the
// terminal as it found it.
TEST_F(ProgramTest, PauseWaitsForOneKeyOnATerminal) {
  // Keys typed ahead, before the invitation (an extra Enter, a letter), do
  // not count: the pause waits for a key pressed after it.
  OnTerminal program(work_, "1 20 45 0,1 0,01 0,1\n\nq\n");
  ASSERT_GT(program.pid, 0);
  const int terminal = program.terminal;
  const pid_t pid = program.pid;
  ASSERT_TRUE(program.show_until("клавишу . . . ", std::chrono::seconds(10))) << program.shown;
  EXPECT_NE(program.shown.find("Задача 4 решена. Ответ в файле problem4.txt\r\n"),
            std::string::npos);  // ONLCR

  // It waits ...
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "did not wait for a key";
  termios during{};
  ASSERT_EQ(tcgetattr(terminal, &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "waits for a line, or echoes the key";

  // ... for one key, not a line.
  ASSERT_EQ(write(terminal, "x", 1), 1);
  pid_t ended = 0;
  for (int i = 0; i < 100 && ended == 0; ++i) {
    ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "a key press did not end the pause";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  termios after{};
  ASSERT_EQ(tcgetattr(terminal, &after), 0);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

// One key is one key, however many bytes the terminal sends for it: a
// letter of two bytes in UTF-8, an arrow's escape sequence, even when its
// tail comes a little later.  Nothing of it is left for the shell.
TEST_F(ProgramTest, PauseTakesTheWholeKey) {
  struct Case {
    const char* what;
    std::vector<std::string> parts;  // sent with 10 ms between them
  };
  const Case cases[] = {
      {"a letter", {"x"}},
      {"a Cyrillic letter", {"ж"}},
      {"an arrow", {"\x1b[A"}},
      {"an arrow whose tail comes later", {"\x1b", "[A"}},
      {"a function key", {"\x1b[15~"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnTerminal program(work_, "1 20 45 0,1 0,01 0,1\n", true);
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.show_until("клавишу . . . ", std::chrono::seconds(10))) << program.shown;
    for (const std::string& part : c.parts) {
      ASSERT_EQ(write(program.terminal, part.data(), part.size()),
                static_cast<ssize_t>(part.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(program.show_until("left:", std::chrono::seconds(10))) << program.shown;
    ASSERT_EQ(write(program.terminal, "OK\n", 3), 3);
    EXPECT_TRUE(program.show_until("[OK]", std::chrono::seconds(10))) << program.shown;
  }
}

// A signal during the pause still leaves the terminal as it was found.
TEST_F(ProgramTest, PauseRestoresTheTerminalWhenInterrupted) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    OnTerminal program(work_, "1 20 45 0,1 0,01 0,1\n");
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.show_until("клавишу . . . ", std::chrono::seconds(10))) << program.shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    termios during{};
    ASSERT_EQ(tcgetattr(program.terminal, &during), 0);
    ASSERT_EQ(during.c_lflag & ICANON, 0u);
    ASSERT_EQ(kill(program.pid, signal_number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(program.pid, &status, 0), program.pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
    termios after{};
    ASSERT_EQ(tcgetattr(program.terminal, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  }
}

// A run that takes longer than a second shows on a terminal what the tables
// have written, on one line redrawn in place, and erases it before the next
// report.  Here problem3.txt is a pipe that the test opens only after three
// seconds, so problem 3 waits while the others are done.
TEST_F(ProgramTest, LongRunShowsAProgressLineOnATerminal) {
  // Problem 3's table goes into a full pipe, and waits until it is drained.
  ASSERT_EQ(mkfifo((work_ / "problem3.txt").c_str(), 0600), 0);
  test_support::FullPipe pipe(work_ / "problem3.txt");
  ASSERT_TRUE(pipe.ready());
  OnTerminal program(work_, "1 20 45 0,1 0,01 0,1\n");
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(program.show_until("problem2.txt\r\n", std::chrono::seconds(10))) << program.shown;
  program.show_until("never shown", std::chrono::seconds(3));
  const std::string line = "\rЗапись таблиц:  1) готово  2) готово  3) 0/1024 МиБ  4) готово";
  EXPECT_NE(program.shown.find(line), std::string::npos) << program.shown;
  EXPECT_EQ(program.shown.find(done(3)), std::string::npos) << "problem 3 did not wait";

  // Lets problem 3 go on.
  EXPECT_EQ(pipe.drain(), read_file(fs::path(FIXTURE_DIR) / "normal" / "problem3.txt"));

  ASSERT_TRUE(program.show_until("клавишу . . . ", std::chrono::seconds(10))) << program.shown;
  // The line is erased (the cursor back at its start) right before the
  // report of problem 3, which follows the last redraw.
  const std::size_t report = program.shown.find(done(3).substr(0, done(3).size() - 1) + "\r\n");
  ASSERT_NE(report, std::string::npos) << program.shown;
  const std::size_t last_draw = program.shown.rfind(line);
  ASSERT_LT(last_draw, report);
  const std::string between =
      program.shown.substr(last_draw + line.size(), report - last_draw - line.size());
  std::size_t characters = 0;  // of the line, "\r" aside
  for (const char c : line.substr(1)) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  EXPECT_EQ(between, "\r" + std::string(characters, ' ') + "\r") << "[" << between << "]";
  ASSERT_EQ(write(program.terminal, "x", 1), 1);
}

}  // namespace
