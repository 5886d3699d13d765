// The frame: the file it writes, the landing test, the size limit, and what
// it does when the system refuses the file.
#include "trajectory_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cp1251.h"
#include "printf_reference.h"
#include "table_file.h"

namespace {

namespace fs = std::filesystem;

// A model that replays a list of heights, at x = t unless a list of x is given.
struct Scripted {
  std::vector<double> heights;
  std::vector<double> xs = {};
  std::size_t next = 0;
  trajectory::Position update(double t) {
    const std::size_t i = next++;
    return {i < xs.size() ? xs[i] : t, i < heights.size() ? heights[i] : -1.0};
  }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/frame_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string row(double t, double x, double y) {
    char text[table::kMaxRowLength];
    return {text, table::write_row(text, t, x, y)};
  }

  const trajectory::TableInfo info_{7, "table.txt", "title\n", "done\n"};
  fs::path dir_, old_;
};

TEST_F(FrameTest, WritesEveryPointAboveMinusEpsAndStopsAtTheFirstBelow) {
  // -5e-11 is above -eps and is written (as "-0,00000"); -1e-10 is not.
  Scripted model{{1.0, 2.0, -5e-11, -1e-10, 3.0}};
  EXPECT_EQ(trajectory::run_table(info_, 0.25, model), table::Outcome::kComplete);
  EXPECT_EQ(read("table.txt"), "title\n" + row(0, 0, 0) + row(0.25, 0.25, 1) + row(0.5, 0.5, 2) +
                                   row(0.75, 0.75, -5e-11));
  EXPECT_NE(read("table.txt").find("-0,00000)"), std::string::npos);
}

TEST_F(FrameTest, NotANumberHeightEndsTheTableWithoutItsRow) {
  Scripted model{{std::nan("")}};
  EXPECT_EQ(trajectory::run_table(info_, 1.0, model), table::Outcome::kComplete);
  EXPECT_EQ(read("table.txt"), "title\n" + row(0, 0, 0));
}

// Rows with coordinates that are not finite are written like any other.
TEST_F(FrameTest, NonFiniteCoordinatesAreWrittenAsInfAndNan) {
  const double inf = std::numeric_limits<double>::infinity();
  const double minus_nan = -std::numeric_limits<double>::quiet_NaN();
  Scripted model{{1e300, inf, inf, 5.0}, {inf, -inf, minus_nan, 1e300}};
  EXPECT_EQ(trajectory::run_table(info_, 1.0, model), table::Outcome::kComplete);
  const std::string written = read("table.txt");
  EXPECT_EQ(written, "title\n" + row(0, 0, 0) + row(1, inf, 1e300) + row(2, -inf, inf) +
                         row(3, minus_nan, inf) + row(4, 1e300, 5.0));
  EXPECT_NE(written.find("(inf, " + printf_reference(1e300) + ")\n"), std::string::npos);
  EXPECT_EQ(printf_reference(1e300).size(), 301u + 6u);
  EXPECT_NE(written.find("(-inf, inf)"), std::string::npos);
  EXPECT_NE(written.find("(nan, inf)"), std::string::npos);
}

TEST_F(FrameTest, TimeIsTheRunningSumOfTheStep) {
  Scripted model{std::vector<double>(10, 1.0)};
  trajectory::run_table(info_, 0.1, model);
  double t = 0;
  for (int i = 0; i < 10; ++i) t = t + 0.1;  // 0.9999999999999999, not 1
  EXPECT_NE(read("table.txt").find(row(t, t, 1)), std::string::npos);
}

TEST_F(FrameTest, RewritesAnExistingFile) {
  std::ofstream("table.txt") << std::string(10000, 'x');
  Scripted model{};
  trajectory::run_table(info_, 1.0, model);
  EXPECT_EQ(read("table.txt"), "title\n" + row(0, 0, 0));
}

// The file ends with the last row that fits, and no row is ever split.
TEST_F(FrameTest, CutsTheTableBeforeTheRowThatWouldPassTheLimit) {
  const std::string first = "title\n" + row(0, 0, 0) + row(1, 1, 1) + row(2, 2, 1);
  for (const std::uint64_t limit : {first.size(), first.size() + 1, first.size() - 1}) {
    Scripted model{std::vector<double>(100, 1.0)};
    EXPECT_EQ(trajectory::run_table(info_, 1.0, model, limit), table::Outcome::kCut);
    const std::string written = read("table.txt");
    EXPECT_LE(written.size(), limit);
    EXPECT_EQ(written,
              limit >= first.size() ? first : first.substr(0, first.size() - row(2, 2, 1).size()));
  }
}

// Large tables go through the buffer many times over; every row arrives.
TEST_F(FrameTest, LongTableArrivesWhole) {
  Scripted model{std::vector<double>(100000, 123456.5)};
  EXPECT_EQ(trajectory::run_table(info_, 1.0, model), table::Outcome::kComplete);
  std::string expected = "title\n" + row(0, 0, 0);
  for (int n = 1; n <= 100000; ++n) expected += row(n, n, 123456.5);
  EXPECT_EQ(read("table.txt"), expected);
}

// The warning comes exactly when even the shortest rows could not fit.
TEST(TooLongWarning, WarnsOnlyWhenTheTableCannotFit) {
  const trajectory::TableInfo info{1, "problem1.txt", "title\n", "done\n"};
  char row[table::kMaxRowLength];
  const auto shortest = static_cast<std::uint64_t>(table::write_row(row, 0, 0, 0) - row);
  const std::uint64_t limit = 100 * shortest;
  struct Case {
    double rows;
    bool warns;
  };
  const Case cases[] = {
      {10, false},
      {100, false},
      {100.5, true},
      {1e300, true},
      {-1e9, false},
      {std::nan(""), false},
      {std::numeric_limits<double>::infinity(), true},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    const bool warned = trajectory::warn_if_too_long(info, c.rows, limit);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(warned, c.warns) << c.rows;
    // The console gets CP1251 here: no UTF-8 console was set up.
    static constexpr cp1251::Text kPhrase{"задачи 1 было бы около"};
    EXPECT_EQ(err.find(kPhrase.view()) != std::string::npos, c.warns) << c.rows;
  }
}

TEST_F(FrameTest, FailuresAreReportedAndNeverSucceed) {
  fs::create_directory("table.txt");
  Scripted model{{1.0}};
  EXPECT_EQ(trajectory::run_table(info_, 1.0, model), table::Outcome::kFailed);
  fs::remove("table.txt");
  if (fs::exists("/dev/full")) {
    fs::create_symlink("/dev/full", "table.txt");
    Scripted full{std::vector<double>(50000, 1.0)};
    EXPECT_EQ(trajectory::run_table(info_, 1.0, full), table::Outcome::kFailed);
  }
}

}  // namespace
