// The frame (the time grid, the loop, the landing test) with an observer of
// the test's own, and the table file as the observer that writes: its bytes,
// its size limit, and the outcome it gives when the system refuses it.
#include "trajectory_table.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "platform.h"
#include "printf_reference.h"
#include "table_file.h"
#include "table_format.h"
#include "test_support.h"
#include "trajectory_problems.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::read_text_file;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A stepper that replays a list of positions (then falls to -1).
struct Scripted {
  std::vector<trajectory::Position> positions;
  double step_size = 0.25;
  std::size_t next = 0;
  [[nodiscard]] double dt() const { return step_size; }
  trajectory::Position step() {
    const std::size_t i = next++;
    return i < positions.size() ? positions[i] : trajectory::Position{0, -1};
  }
};

// A closed form: x is the time it is asked for, the height stays 1 until
// t passes `until`.
struct Clock {
  double until;
  [[nodiscard]] trajectory::Position at(double t) const { return {t, t < until ? 1.0 : -1.0}; }
};

// Remembers every point; refuses the point after `limit` of them.
struct Recorder {
  std::vector<std::array<double, 3>> points;
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  bool row(double t, double x, double y) {
    if (points.size() == limit) return false;
    points.push_back({t, x, y});
    return true;
  }
};

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(Frame, PassesEveryPointAboveMinusEpsAndStopsAtTheFirstBelow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<trajectory::Position> positions;
    std::size_t points;  // the launch point included
  };
  const Case cases[] = {
      // -5e-11 is above -eps and passed on; -1e-10 is not, nor what follows.
      {{{1, 1}, {2, 2}, {3, -5e-11}, {4, -1e-10}, {5, 3}}, 4},
      {{{1, -1e-10}}, 1},
      {{{1, std::nextafter(-1e-10, 0.0)}, {2, -1}}, 2},
      // A height that is not a number ends the table without its point.
      {{{1, 1}, {nan, nan}, {3, 3}}, 2},
      // Infinite coordinates are points like any other.
      {{{kInf, 1e300}, {-kInf, kInf}, {nan, kInf}, {1e300, 5}}, 5},
  };
  for (const Case& c : cases) {
    Scripted model{c.positions};
    Recorder recorder;
    EXPECT_EQ(trajectory::run_table(model, recorder).stop, trajectory::Stop::kLanded);
    ASSERT_EQ(recorder.points.size(), c.points);
    EXPECT_EQ(recorder.points[0], (std::array<double, 3>{0, 0, 0}));
    for (std::size_t i = 1; i < c.points; ++i) {
      EXPECT_TRUE(same_bits(recorder.points[i][1], c.positions[i - 1].x)) << i;
      EXPECT_TRUE(same_bits(recorder.points[i][2], c.positions[i - 1].y)) << i;
    }
  }
}

// The time is the running sum of the step, for closed forms and steppers
// alike: 0,1 added ten times is 0.9999999999999999, not 1.
TEST(Frame, TimeIsTheRunningSumOfTheModelsStep) {
  trajectory::Sampled<Clock> sampled{Clock{3.5}, 0.1};
  Recorder from_closed_form;
  trajectory::run_table(sampled, from_closed_form);
  Scripted stepper{std::vector<trajectory::Position>(30, {0, 1}), 0.1};
  Recorder from_stepper;
  trajectory::run_table(stepper, from_stepper);

  double t = 0;
  for (std::size_t i = 0; i < 30; ++i) {
    ASSERT_TRUE(same_bits(from_closed_form.points.at(i)[0], t)) << i;
    ASSERT_TRUE(same_bits(from_stepper.points.at(i)[0], t)) << i;
    // The closed form is evaluated at exactly the time of its row.
    if (i > 0) {
      ASSERT_TRUE(same_bits(from_closed_form.points[i][1], t)) << i;
    }
    t = t + 0.1;
  }
  EXPECT_NE(from_closed_form.points[10][0], 1.0);
}

TEST(Frame, AnObserverThatRefusesStopsTheLoop) {
  Scripted model{std::vector<trajectory::Position>(100, {1, 1})};
  Recorder recorder;
  recorder.limit = 7;
  EXPECT_EQ(trajectory::run_table(model, recorder).stop, trajectory::Stop::kObserver);
  EXPECT_EQ(recorder.points.size(), 7u);
  EXPECT_EQ(model.next, 7u);  // the refused point was computed, nothing after it
}

class TableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::make_work_dir("table_file_test_");
    path_ = dir_ / "table.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string row(double t, double x, double y) {
    char text[table::kMaxRowLength];
    return {text, table::write_row(text, t, x, y)};
  }

  // Writes the points through a TableFile with the given limit.
  table::Outcome write(const std::vector<std::array<double, 3>>& points,
                       std::uint64_t limit = table::kMaxFileBytes,
                       table::Progress* progress = nullptr) {
    table::TableFile file(path_.string(), "title\n", {limit, progress});
    for (const auto& p : points) {
      if (!file.row(p[0], p[1], p[2])) break;
    }
    return file.close();
  }

  fs::path dir_, path_;
};

TEST_F(TableFileTest, WritesTheTitleAndEveryRowAsTheFormatSays) {
  const std::vector<std::array<double, 3>> points = {
      {0, 0, 0}, {0.25, 1.5, -5e-11}, {1, kInf, 1e300}, {2, -kInf, -std::nan("")}};
  const table::Outcome outcome = write(points);
  const std::string expected = "title\n" + row(0, 0, 0) + row(0.25, 1.5, -5e-11) +
                               row(1, kInf, 1e300) + row(2, -kInf, -std::nan(""));
  EXPECT_EQ(read_text_file(path_), expected);
  EXPECT_EQ(outcome.ending, table::Ending::kComplete);
  EXPECT_EQ(outcome.rows, 4u);
  EXPECT_EQ(outcome.bytes, read_file(path_).size());  // CR LF counted twice on Windows
  // The row is the format's, its numbers printf's.
  EXPECT_NE(expected.find("(1,50000, -0,00000)\n"), std::string::npos);
  EXPECT_NE(expected.find("(inf, " + printf_reference(1e300) + ")\n"), std::string::npos);
  EXPECT_NE(expected.find("(-inf, nan)\n"), std::string::npos);
}

// The bounds of a row are what rows really reach: the longest row is as
// long as kMaxRowLength, the shortest as kMinRowLength.
TEST(TableFormat, RowLengthBoundsAreTight) {
  const double max = std::numeric_limits<double>::max();
  char text[table::kMaxRowLength + 1];
  EXPECT_EQ(static_cast<std::size_t>(table::write_row(text, -max, -max, -max) - text),
            table::kMaxRowLength);
  EXPECT_EQ(static_cast<std::size_t>(table::write_row(text, 0, 0, 0) - text), table::kMinRowLength);
  EXPECT_EQ(std::string(text, table::kMinRowLength),
            std::string(table::kRowStart.view()) + "0,00000" +
                std::string(table::kRowMiddle.view()) + "0,00000, 0,00000)\n");
}

TEST_F(TableFileTest, RewritesAnExistingFile) {
  std::ofstream(path_) << std::string(10000, 'x');
  write({{0, 0, 0}});
  EXPECT_EQ(read_text_file(path_), "title\n" + row(0, 0, 0));
}

// The file ends with the last row that fits, and no row is ever split.
TEST_F(TableFileTest, CutsTheTableBeforeTheRowThatWouldPassTheLimit) {
#ifdef _WIN32
  GTEST_SKIP() << "the limits here count LF line ends; windows_program_test.sh cuts a table "
                  "that counts CR LF";
#endif
  const std::vector<std::array<double, 3>> points(100, {1, 1, 1});
  const std::string three = "title\n" + row(1, 1, 1) + row(1, 1, 1) + row(1, 1, 1);
  const std::string two = three.substr(0, three.size() - row(1, 1, 1).size());
  for (const std::uint64_t limit : {three.size(), three.size() + 1, three.size() - 1}) {
    const table::Outcome outcome = write(points, limit);
    EXPECT_EQ(outcome.ending, table::Ending::kCut);
    EXPECT_EQ(outcome.max_bytes, limit);
    const std::string written = read_file(path_);
    EXPECT_EQ(written, limit >= three.size() ? three : two);
    EXPECT_EQ(outcome.bytes, written.size());
  }
}

// Large tables go through the buffer many times over; every row arrives,
// and the progress counters end at the table's size.
TEST_F(TableFileTest, LongTableArrivesWholeAndItsProgressIsCounted) {
  std::vector<std::array<double, 3>> points;
  std::string expected = "title\n";
  for (int n = 0; n <= 100000; ++n) {
    points.push_back({static_cast<double>(n), n * 1.5, 123456.5});
    expected += row(n, n * 1.5, 123456.5);
  }
  table::Progress progress;
  const table::Outcome outcome = write(points, table::kMaxFileBytes, &progress);
  EXPECT_EQ(outcome.ending, table::Ending::kComplete);
  EXPECT_TRUE(read_text_file(path_) == expected);  // no diff of 100 000 lines
  EXPECT_EQ(progress.rows.load(), points.size());
  EXPECT_EQ(progress.bytes.load(), read_file(path_).size());
  EXPECT_TRUE(progress.done.load());
}

// A file that is never closed by hand still gets every accepted row.
TEST_F(TableFileTest, TheDestructorWritesOutWhatIsBuffered) {
  {
    table::TableFile file(path_.string(), "title\n");
    ASSERT_TRUE(file.row(1, 2, 3));
  }
  EXPECT_EQ(read_text_file(path_), "title\n" + row(1, 2, 3));
}

TEST_F(TableFileTest, FailuresNameTheOperationAndTheSystemsReason) {
  struct Case {
    const char* what;
    fs::path target;  // what table.txt is made to be
    table::Operation operation;
    int error_number;
  };
  std::vector<Case> cases = {
      {"a directory", {}, table::Operation::kCreate, EISDIR},
#ifndef _WIN32  // made with a symbolic link
      {"in a missing directory", dir_ / "missing" / "table.txt", table::Operation::kCreate, ENOENT},
#endif
  };
#ifndef _WIN32
  if (fs::exists("/dev/full")) {
    cases.push_back({"a full disk", "/dev/full", table::Operation::kWrite, ENOSPC});
  }
#endif
  const std::vector<std::array<double, 3>> points(50000, {1, 1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path_);
    if (c.target.empty()) {
      fs::create_directory(path_);
    } else {
      fs::create_symlink(c.target, path_);
    }
    const table::Outcome outcome = write(points);
    EXPECT_EQ(outcome.ending, table::Ending::kFailed);
    EXPECT_EQ(outcome.failed, c.operation);
    EXPECT_EQ(outcome.error_number, c.error_number);
  }
}

// The ways a table may be written: in turn by the thread that computes;
// through the workers, which format blocks of rows while the table's own
// thread hands them the points and writes the blocks in order; and through
// a pool whose threads cannot start, for want of a thread or of memory, or
// that has none, where the table's own thread does the workers' part.
struct Way {
  const char* name;
  std::function<std::unique_ptr<flow::Workers>()> workers;  // empty: none
  int starts = 0;  // the most threads it asks for, once the table outgrows its buffer
};

std::vector<Way> ways_of_writing(int& starts) {
  auto refusing = [&starts](auto error) {
    return [&starts, error](const std::function<void()>&) -> std::jthread {
      ++starts;
      throw error;
    };
  };
  auto starting = [&starts](std::function<void()> body) {
    ++starts;
    return std::jthread(std::move(body));
  };
  auto pool = [](std::size_t threads, const flow::StartThread& start) {
    return [threads, start] { return std::make_unique<flow::Workers>(threads, start); };
  };
  const std::system_error no_thread(
      std::make_error_code(std::errc::resource_unavailable_try_again));
  return {
      {"in turn", {}, 0},
      {"by one worker", pool(1, starting), 1},
      {"by three workers", pool(3, starting), 3},
      {"no thread to start", pool(3, refusing(no_thread)), 1},
      {"no memory for a thread", pool(3, refusing(std::bad_alloc())), 1},
      {"a pool of no threads", pool(0, starting), 0},
  };
}

// Whichever way, the file has the same bytes, the outcome the same counts
// and the progress counters end at the file's size: for tables of many
// blocks and of one, whole and cut at the size limit.  Only a table that
// outgrows its first buffer, far from its limit, asks for a thread.
TEST_F(TableFileTest, EveryWayOfWritingGivesTheSameFileOutcomeAndProgress) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-2000, 2000);
  std::vector<std::array<double, 3>> many(400000);  // some 13 MB of rows
  for (std::size_t n = 0; n < many.size(); ++n) {
    many[n] = {static_cast<double>(n) * 1e-3, value(random), value(random)};
  }
  const std::vector<std::array<double, 3>> few(many.begin(), many.begin() + 100);
  struct Table {
    const char* what;
    const std::vector<std::array<double, 3>>* points;
    std::uint64_t limit;
    bool asks_for_thread;
  };
  const Table tables[] = {
      {"many blocks", &many, table::kMaxFileBytes, true},
      // Cut so soon that one more block of the longest rows could pass the
      // limit: formatted by the table's own thread to the end.
      {"many blocks, cut", &many, 2'700'001, false},
      // Cut where the workers have long been at work.
      {"many blocks, cut late", &many, 12'000'001, true},
      {"one block", &few, table::kMaxFileBytes, false},
  };
  for (const Table& t : tables) {
    // What the file must hold: the title and the rows that fit the limit,
    // each line end as long as the system makes it.
    const auto line_end_extra = static_cast<std::uint64_t>(platform::text_line_end_bytes() - 1);
    std::string expected = "title\n";
    std::uint64_t size = expected.size() + line_end_extra;
    std::uint64_t rows = 0;
    for (const auto& p : *t.points) {
      const std::string line = row(p[0], p[1], p[2]);
      if (size + line.size() + line_end_extra > t.limit) break;
      expected += line;
      size += line.size() + line_end_extra;
      ++rows;
    }
    const bool cut = rows < t.points->size();
    int starts = 0;
    for (const Way& way : ways_of_writing(starts)) {
      SCOPED_TRACE(std::string(t.what) + ", " + way.name);
      starts = 0;
      table::Progress progress;
      table::Outcome outcome;
      const std::unique_ptr<flow::Workers> workers = way.workers ? way.workers() : nullptr;
      {
        table::TableFile file(path_.string(), "title\n", {t.limit, &progress, workers.get()});
        for (const auto& p : *t.points) {
          if (!file.row(p[0], p[1], p[2])) break;
        }
        outcome = file.close();
      }
      EXPECT_TRUE(read_text_file(path_) == expected);  // no diff of megabytes
      EXPECT_EQ(outcome.ending, cut ? table::Ending::kCut : table::Ending::kComplete);
      EXPECT_EQ(outcome.rows, rows);
      EXPECT_EQ(outcome.bytes, size);
      EXPECT_EQ(read_file(path_).size(), size);
      EXPECT_EQ(progress.rows.load(), rows);
      EXPECT_EQ(progress.bytes.load(), outcome.bytes);
      EXPECT_TRUE(progress.done.load());
      EXPECT_LE(starts, t.asks_for_thread ? way.starts : 0);
      if (t.asks_for_thread && way.starts > 0) {
        EXPECT_GT(starts, 0);
      }
    }
  }
}

// A failing write ends the table the same way whichever thread wrote.
TEST_F(TableFileTest, AWriteThatFailsIsNamedWhicheverWayTheTableIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "no full device";
#else
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no full device";
  const std::vector<std::array<double, 3>> points(100000, {1, 1, 1});
  fs::create_symlink("/dev/full", path_);
  int starts = 0;
  for (const Way& way : ways_of_writing(starts)) {
    SCOPED_TRACE(way.name);
    table::Progress progress;
    const std::unique_ptr<flow::Workers> workers = way.workers ? way.workers() : nullptr;
    table::TableFile file(path_.string(), "title\n",
                          {table::kMaxFileBytes, &progress, workers.get()});
    std::uint64_t accepted = 0;
    while (accepted < points.size() && file.row(1, 1, 1)) ++accepted;
    EXPECT_LT(accepted, points.size()) << "the rows went on after the write failed";
    const table::Outcome outcome = file.close();
    EXPECT_EQ(outcome.ending, table::Ending::kFailed);
    EXPECT_EQ(outcome.failed, table::Operation::kWrite);
    EXPECT_EQ(outcome.error_number, ENOSPC);
    EXPECT_LE(outcome.rows, accepted);
    EXPECT_EQ(progress.rows.load(), 0u);  // nothing reached the file
    EXPECT_TRUE(progress.done.load());
  }
#endif
}

// A write that fails once the table is well under way, by a file size
// limit of 3 MiB: whichever thread wrote, the table ends as failed with the
// system's reason, the rows stop soon after, and the file is left empty.
TEST_F(TableFileTest, AWriteThatFailsLateLeavesTheFileEmptyWhicheverWay) {
#ifdef _WIN32
  GTEST_SKIP() << "no file size limit";
#else
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  constexpr rlim_t kLimit = rlim_t{3} << 20;
  if (before.rlim_max != RLIM_INFINITY && before.rlim_max < kLimit) GTEST_SKIP();
  std::mt19937_64 random(8);
  std::uniform_real_distribution<double> value(-2000, 2000);
  std::vector<std::array<double, 3>> points(400000);  // some 28 MB of rows
  for (std::size_t n = 0; n < points.size(); ++n) {
    points[n] = {static_cast<double>(n) * 1e-3, value(random), value(random)};
  }
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
  int starts = 0;
  for (const Way& way : ways_of_writing(starts)) {
    SCOPED_TRACE(way.name);
    table::Progress progress;
    table::Outcome outcome;
    std::uint64_t accepted = 0;
    {
      rlimit limited = before;
      limited.rlim_cur = kLimit;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
      const std::unique_ptr<flow::Workers> workers = way.workers ? way.workers() : nullptr;
      table::TableFile file(path_.string(), "title\n",
                            {table::kMaxFileBytes, &progress, workers.get()});
      while (accepted < points.size() &&
             file.row(points[accepted][0], points[accepted][1], points[accepted][2])) {
        ++accepted;
      }
      outcome = file.close();
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    }
    EXPECT_LT(accepted, points.size() / 2) << "the rows went on after the write failed";
    EXPECT_EQ(outcome.ending, table::Ending::kFailed);
    EXPECT_EQ(outcome.failed, table::Operation::kWrite);
    EXPECT_EQ(outcome.error_number, EFBIG);
    EXPECT_LE(outcome.rows, accepted);
    EXPECT_GT(outcome.bytes, kLimit);  // what had been accepted when the write failed
    EXPECT_EQ(fs::file_size(path_), 0u);
    EXPECT_GT(progress.rows.load(), 0u);  // rows had reached the file before
    EXPECT_TRUE(progress.done.load());
  }
  std::signal(SIGXFSZ, old_handler);
#endif
}

// The advance warning's test: exactly when even the shortest rows could
// not fit.
TEST(TableFormat, CannotFitExactlyWhenEvenTheShortestRowsWouldNot) {
  const std::uint64_t limit = 100 * table::kMinRowLength;
  struct Case {
    double rows;
    bool cannot_fit;
  };
  const Case cases[] = {
      {10, false},   {100, false}, {100.5, true},         {1e300, true},
      {-1e9, false}, {kInf, true}, {std::nan(""), false},
  };
  for (const Case& c : cases) EXPECT_EQ(table::cannot_fit(c.rows, limit), c.cannot_fit) << c.rows;
}

// A table whose file ends within two of the longest rows of the limit was
// cut there: the writer stops on the last whole row that fits.
TEST(TableFormat, LooksCutWithinTwoLongestRowsOfTheLimit) {
  const std::uint64_t limit = 1000 * table::kMaxRowLength;
  EXPECT_FALSE(table::looks_cut(limit - 2 * table::kMaxRowLength, limit));
  EXPECT_TRUE(table::looks_cut(limit - 2 * table::kMaxRowLength + 1, limit));
  EXPECT_TRUE(table::looks_cut(limit, limit));
}

// The rows known in advance: the drag-free table's, from its flight time;
// none for the others.  The count is that of the rows the table then has.
TEST(ExpectedRows, TheDragFreeTableHasItsFlightOverTheStepAndTheLaunchRow) {
  const double angle = 30.0 / 180 * 3.141592653589793;
  const trajectory::Inputs in{
      .mass = 1, .speed = 10, .angle = angle, .kLinear = 0.1, .kQuadratic = 0.01, .dt = 0.01};
  // 2 * 10 * sin 30° / g = 10 / g = 1,0197 s: 101 whole steps.
  EXPECT_EQ(trajectory::expected_rows(trajectory::problem(1), in), 102.0);
  trajectory::Sampled<trajectory::FreeFlight> motion{trajectory::FreeFlight(10, angle), 0.01};
  Recorder recorder;
  (void)trajectory::run_table(motion, recorder);
  EXPECT_EQ(static_cast<double>(recorder.points.size()), 102.0);
  for (const trajectory::Problem& p : trajectory::kProblems) {
    if (p.drag != trajectory::Drag::kNone) {
      EXPECT_FALSE(trajectory::expected_rows(p, in)) << p.number;
    }
  }
  // Heights that overflow end the table early: no count.
  EXPECT_FALSE(trajectory::expected_rows(trajectory::problem(1), {1, 1e300, angle, 0, 0, 1e-3}));
  EXPECT_TRUE(trajectory::expected_rows(trajectory::problem(1), {1, 1e150, angle, 0, 0, 1e-3}));
}

}  // namespace

// The problems by their own names, as a caller of the library would use
// them: each writes its table into the current folder, the fixture's bytes.
TEST(Problems, EachWritesItsTableAsTheFixtureHoldsIt) {
  const fs::path dir = test_support::make_work_dir("problems_test_");
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const trajectory::Inputs in{.mass = 1,
                              .speed = 20,
                              .angle = 45.0 / 180 * 3.141592653589793,
                              .kLinear = 0.1,
                              .kQuadratic = 0.01,
                              .dt = 0.1};
  using Solve = table::Outcome (*)(const trajectory::Inputs&, const table::FileOptions&);
  const Solve named[] = {trajectory::problem1, trajectory::problem2, trajectory::problem3,
                         trajectory::problem4};
  ASSERT_EQ(std::size(named), trajectory::kProblemCount);
  for (std::size_t i = 0; i < trajectory::kProblemCount; ++i) {
    const trajectory::Problem& p = trajectory::kProblems[i];
    EXPECT_EQ(named[i](in, {}).ending, table::Ending::kComplete) << p.number;
    EXPECT_EQ(read_text_file(p.file_name),
              read_file(fs::path(FIXTURE_DIR) / "normal" / p.file_name))
        << p.file_name;
  }
  fs::current_path(before);
  fs::remove_all(dir);
}
