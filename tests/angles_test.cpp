// trajectory-angles: the best angles against a high-precision solution
// that shares nothing with the program (tests/fixtures/angles/
// best_angles.py), the balls' table against its formulas
// (tests/fixtures/angles/balls.py), and the program end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "angle_study.h"
#include "angles_report.h"
#include "ball_drag.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

const fs::path kFixtures = fs::path(FIXTURE_DIR) / "angles";

struct Reference {
  double mass, speed, k1, k2;
  double linear, quadratic;  // the best angles, degrees
};

std::vector<Reference> references() {
  std::vector<Reference> cases;
  std::ifstream in(kFixtures / "best_angles.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Reference r{};
    fields >> r.mass >> r.speed >> r.k1 >> r.k2 >> r.linear >> r.quadratic;
    cases.push_back(r);
  }
  return cases;
}

// "12,34" as 12.34.
double number_of(std::string text) {
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return std::strtod(text.c_str(), nullptr);
}

// "1.5" as people read it: "1,5".
std::string with_comma(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// The best angle the line of `curve` ("Задача 3") says, or NaN.
double said_angle(const std::string& out, const std::string& curve) {
  const std::string start = curve + ": наибольшая дальность ";
  const std::string before_angle = " м при угле ";
  for (std::size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1)) {
    if (at != 0 && out[at - 1] != '\n') continue;
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    const std::size_t angle = line.find(before_angle);
    if (angle == std::string::npos || !line.ends_with("°")) return std::nan("");
    return number_of(line.substr(angle + before_angle.size()));
  }
  return std::nan("");
}

// Whether a line of `text` holds both `first` and, after it, `second`.
bool line_holds(const std::string& text, const std::string& first, const std::string& second) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(first);
    if (at != std::string::npos && line.find(second, at + first.size()) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Each curve's best angle, computed by the study at a fine step, within
// 0,01° of the reference: the closed form of the linear drag and the true
// quadratic flight, and the Verlet tables at dt = 1e-4, whose best angles
// are those of their laws to well within that; without drag, 45°.
TEST(AnglesStudy, BestAnglesMatchTheHighPrecisionReference) {
  const std::vector<Reference> cases = references();
  ASSERT_GE(cases.size(), 4U);
  for (const Reference& r : cases) {
    SCOPED_TRACE(std::to_string(r.mass) + " kg, " + std::to_string(r.speed) + " m/s");
    const angles::Throw thrown{
        .mass = r.mass, .speed = r.speed, .k_linear = r.k1, .k_quadratic = r.k2, .dt = 1e-4};
    const angles::Study study = angles::study(thrown, 1, 4);
    ASSERT_EQ(study.curves.size(), 5U);
    const double expected[] = {45, r.linear, r.linear, r.quadratic, r.quadratic};
    for (std::size_t c = 0; c < study.curves.size(); ++c) {
      SCOPED_TRACE(angles::curve_label(study.curves[c]));
      ASSERT_TRUE(study.best[c].has_value());
      EXPECT_NEAR(study.best[c]->degrees, expected[c], 0.01);
      // The closed forms and the true flight to far better than asked.
      if (!(study.curves[c].problem->method == trajectory::Method::kVerlet &&
            !study.curves[c].true_flight)) {
        EXPECT_NEAR(study.best[c]->degrees, expected[c], 0.001);
      }
    }
  }
}

TEST(AnglesStudy, TheGridRunsFromOneToEightyNineDegrees) {
  EXPECT_EQ(angles::angle_grid(1).size(), 89U);
  EXPECT_EQ(angles::angle_grid(1).back(), 89);
  const std::vector<double> five = angles::angle_grid(5);
  EXPECT_EQ(five.size(), 18U);
  EXPECT_EQ(five.back(), 86);
  EXPECT_EQ(angles::angle_grid(88).size(), 2U);
}

// The core's k2 = 1/2 rho C_d A and sqrt(m g / k2) against the fixture's
// 30-digit values from the same figures, and the table as the help shows
// it and the readmes print it: each ball's k2 to three significant digits
// and its terminal speed to a tenth.
TEST(Balls, TheTableHoldsToItsFormulas) {
  std::ifstream in(kFixtures / "balls.txt");
  const std::string help = angles::help();
  const std::string readme = read_file(fs::path(SOURCE_DIR) / "docs" / "usage.md");
  const std::string students = read_file(fs::path(SOURCE_DIR) / "docs" / "ПРОЧТИ.txt");
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int number = 0;
    double d = 0, m = 0, cd = 0, k2 = 0, vt = 0;
    fields >> number >> d >> m >> cd >> k2 >> vt;
    SCOPED_TRACE(line);
    ASSERT_LT(static_cast<std::size_t>(rows), trajectory::kBalls.size());
    const trajectory::Ball& ball = trajectory::kBalls[static_cast<std::size_t>(rows)];
    EXPECT_EQ(ball.number, number);
    EXPECT_EQ(ball.diameter, d);
    EXPECT_EQ(ball.mass, m);
    EXPECT_EQ(ball.drag_coefficient, cd);
    const double computed = trajectory::quadratic_coefficient(ball.diameter, ball.drag_coefficient);
    EXPECT_NEAR(computed, k2, 1e-14 * k2);
    EXPECT_NEAR(*trajectory::quadratic_terminal_speed(ball.mass, computed), vt, 1e-12 * vt);
    char k2_text[32];
    char vt_text[32];
    std::snprintf(k2_text, sizeof k2_text, "%.3g", k2);
    std::snprintf(vt_text, sizeof vt_text, "%.1f", vt);
    const std::string k2_shown = with_comma(k2_text);
    const std::string vt_shown = with_comma(vt_text);
    EXPECT_TRUE(line_holds(help, k2_shown, vt_shown)) << k2_shown << " " << vt_shown;
    EXPECT_TRUE(line_holds(readme, k2_shown, vt_shown)) << k2_shown << " in docs/usage.md";
    EXPECT_TRUE(line_holds(students, k2_shown, vt_shown)) << k2_shown << " in ПРОЧТИ.txt";
    ++rows;
  }
  EXPECT_EQ(static_cast<std::size_t>(rows), trajectory::kBalls.size());
  // Stokes' k1 = 3 pi mu d of a droplet of 0,1 mm in air.
  EXPECT_NEAR(trajectory::stokes_coefficient(1e-4), 3 * M_PI * 1.8e-5 * 1e-4, 1e-22);
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

class AnglesProgram : public ::testing::Test {
 protected:
  void SetUp() override { work_ = test_support::make_work_dir("angles_test_"); }
  void TearDown() override { fs::remove_all(work_); }

  Outcome run(const std::string& args, const std::string& input = "") {
    std::ofstream(work_ / ".in", std::ios::binary) << input;
    const std::string command = "cd '" + work_.string() +
                                "' && LC_ALL=C.UTF-8 '" ANGLES_PROGRAM "' " + args +
                                " <.in >.out 2>.err";
    const int raw = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(work_ / ".out");
    r.err = read_file(work_ / ".err");
    fs::remove(work_ / ".in");
    fs::remove(work_ / ".out");
    fs::remove(work_ / ".err");
    return r;
  }

  fs::path work_;
};

// The printed best angles, from the arguments, against the reference;
// the terminal speeds against m g / k1 and sqrt(m g / k2).
TEST_F(AnglesProgram, PrintsTheBestAnglesAndTheTerminalSpeeds) {
  for (const Reference& r : references()) {
    char args[200];
    std::snprintf(args, sizeof args, "%.17g %.17g %.17g %.17g 0.0001", r.mass, r.speed, r.k1, r.k2);
    SCOPED_TRACE(args);
    const Outcome o = run(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_NEAR(said_angle(o.out, "Задача 1"), 45, 0.005);
    EXPECT_NEAR(said_angle(o.out, "Задача 3"), r.linear, 0.01);
    EXPECT_NEAR(said_angle(o.out, "Задача 2"), r.linear, 0.01);
    EXPECT_NEAR(said_angle(o.out, "Задача 4, истинный полёт"), r.quadratic, 0.01);
    EXPECT_NEAR(said_angle(o.out, "Задача 4"), r.quadratic, 0.01);
    char linear[32];
    char quadratic[32];
    std::snprintf(linear, sizeof linear, "%.4g", r.mass * 9.80665 / r.k1);
    std::snprintf(quadratic, sizeof quadratic, "%.4g", std::sqrt(r.mass * 9.80665 / r.k2));
    const std::string said_linear = with_comma(linear);
    const std::string said_quadratic = with_comma(quadratic);
    EXPECT_NE(o.out.find("m·g/k1 = " + said_linear + " м/с.\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("√(m·g/k2) = " + said_quadratic + " м/с.\n"), std::string::npos) << o.out;
    EXPECT_TRUE(fs::exists(work_ / "angles.svg"));
  }
}

// The tennis ball of the readme, at 30 m/s: 33,33° with the linear drag,
// 39,01° with the quadratic, as the readme says; the CSV for Russian
// spreadsheets; the dialogue as trajectory's, with its pause.
TEST_F(AnglesProgram, TheTennisBallOfTheReadme) {
  Outcome o = run("--csv angles.csv --step 5 -o ball.svg 0,057 30 0,0255 0,001163 0,001");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("Задача 3: наибольшая дальность "), std::string::npos);
  EXPECT_NEAR(said_angle(o.out, "Задача 3"), 33.33, 0.005);
  EXPECT_NEAR(said_angle(o.out, "Задача 4, истинный полёт"), 39.01, 0.005);
  const std::string csv = read_file(work_ / "angles.csv");
  ASSERT_GE(csv.size(), 3U);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> lines;
  std::size_t from = 3;
  for (std::size_t end = csv.find("\r\n", from); end != std::string::npos;
       from = end + 2, end = csv.find("\r\n", from)) {
    lines.push_back(csv.substr(from, end - from));
  }
  EXPECT_EQ(from, csv.size());        // every line ends with CR LF
  ASSERT_EQ(lines.size(), 1U + 18U);  // the header, 1° to 86° by 5°
  EXPECT_EQ(lines[0].substr(0, lines[0].find(';')), "Угол, °");
  for (const std::string& line : lines) {
    EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 15) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  EXPECT_EQ(lines[1].substr(0, 5), "1,00;");
  EXPECT_EQ(lines[18].substr(0, 6), "86,00;");
  EXPECT_EQ(lines[9].find('.'), std::string::npos);  // the decimal comma only
  EXPECT_TRUE(fs::exists(work_ / "ball.svg"));

  // The same by the dialogue: trajectory's questions but the angle, then
  // the pause.
  fs::remove(work_ / "angles.svg");
  o = run("", "0,057 кг\n30 м/с\n0,0255\n0,001163\n0,001 с\n");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string prompts =
      "Введите массу тела в кг. \n"
      "Введите скорость броска в м/с.\n"
      "Введите коэффициент пропорциональности скорость ветра при линейной зависимости.\n"
      "Введите коэффициент пропорциональности скорость ветра при квадратичной зависимости.\n"
      "Введите величину изменения времени (dt) в секундах.\n";
  EXPECT_EQ(o.out.substr(0, prompts.size()), prompts);
  const std::string pause = "Для продолжения нажмите любую клавишу . . . \n";
  ASSERT_GE(o.out.size(), pause.size());
  EXPECT_EQ(o.out.substr(o.out.size() - pause.size()), pause);
  EXPECT_NEAR(said_angle(o.out, "Задача 3"), 33.33, 0.005);
  EXPECT_TRUE(fs::exists(work_ / "angles.svg"));
}

// What cannot be studied is refused, naming the question or the argument,
// before anything is written.
TEST_F(AnglesProgram, RefusesWhatHasNoFlightAndWritesNothing) {
  struct Case {
    const char* args;
    const char* input;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"-1 30 0 0 0,01", "", 3, "Ошибка (масса тела): «-1» — нужно число больше нуля.\n"},
      {"1 30 -0,1 0 0,01", "", 3,
       "Ошибка (коэффициент линейного сопротивления): «-0,1» — нужно число не меньше нуля.\n"},
      {"1 0 0 0 0,01", "", 3, "Ошибка (скорость броска): «0» — нужно число больше нуля.\n"},
      {"1 30 0 0", "", 3,
       "Ошибка (шаг по времени dt): в командной строке 4 из 5 чисел, и этого нет. Справка: "
       "trajectory-angles --help\n"},
      {"--step 0 1 30 0 0 0,01", "", 3,
       "Ошибка: шаг по углу «0» — нужно число от 0,01 до 88 градусов. Справка: trajectory-angles "
       "--help\n"},
      {"--step", "", 3,
       "Ошибка: шаг по углу «» — нужно число от 0,01 до 88 градусов. Справка: trajectory-angles "
       "--help\n"},
      {"-x 1 30 0 0 0,01", "", 3,
       "Ошибка: непонятный аргумент «-x». Справка: trajectory-angles --help\n"},
      {"", "1 30 0 0\n", 1,
       "Ошибка: ввод закончился раньше, чем были введены все пять чисел. Ничего не записано.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = run(c.args, c.input);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    EXPECT_TRUE(fs::is_empty(work_));
  }
  // A picture that cannot be written: the study is said, the failure too.
  const Outcome o = run("-o no/such/folder/a.svg 1 20 0,1 0,01 0,01");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("no/such/folder/a.svg"), std::string::npos) << o.err;
  EXPECT_NE(o.out.find("Задача 1: наибольшая дальность"), std::string::npos);
}

// The Windows readme gives the help's statuses word for word.
TEST(AnglesHelp, TheWindowsReadmeHasItsStatusesWordForWord) {
  std::string readme;
  for (const char c : read_file(fs::path(SOURCE_DIR) / "docs" / "ПРОЧТИ.txt")) {
    if (c != '\r') readme += c;
  }
  const std::string help = angles::help();
  const std::string statuses =
      help.substr(help.find("Коды завершения:\n") + std::string("Коды завершения:\n").size());
  const std::string heading = "trajectory-angles.exe:\n";
  const std::size_t at = readme.find(heading, readme.find("Коды завершения\n"));
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(readme.substr(at + heading.size(), statuses.size()), statuses);
}

TEST_F(AnglesProgram, HelpNamesTheOptionsTheBallsAndStokes) {
  const Outcome o = run("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* part : {"Использование: trajectory-angles", "--step ГРАДУСЫ", "--csv ФАЙЛ",
                           "k1 = 3πμd", "k2 = ½·ρ·C_d·A", "теннисный", "m·g/k1"}) {
    EXPECT_NE(o.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
