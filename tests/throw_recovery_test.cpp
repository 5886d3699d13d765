// The throw told by the tables the built program writes: over a spread of
// inputs, each recovered number lies within its uncertainty of the one
// typed, and that uncertainty is as small as the rows' five decimals let
// it be; what the tables cannot tell is named as not told.
#include "throw_recovery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "speed_energy.h"
#include "table_curve.h"
#include "test_support.h"
#include "trajectory_problems.h"

namespace {

namespace fs = std::filesystem;

// The six answers as typed, with a decimal point; the program is given
// them with a comma.
struct Typed {
  std::string mass, speed, angle, k1, k2, dt;
};

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string with_comma(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// A decimal with `decimals` digits after the point, as a user types it.
std::string decimal(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The lines of a file.
std::size_t line_count(const fs::path& file) {
  const std::string text = test_support::read_file(file);
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

class ThrowRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = test_support::make_work_dir("throw_recovery_"); }
  void TearDown() override { fs::remove_all(root_); }

  // The tables of the answers, written by the program in a folder of their
  // own.
  fs::path tables(const Typed& in) {
    fs::path dir = root_ / std::to_string(++runs_);
    fs::create_directories(dir);
    const std::string answers = with_comma(in.mass + " " + in.speed + " " + in.angle + " " + in.k1 +
                                           " " + in.k2 + " " + in.dt);
    const std::string command = "cd '" + dir.string() + "' && echo " + answers + " | '" +
                                TRAJECTORY_PROGRAM + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << answers;
    return dir;
  }

  fs::path root_;
  int runs_ = 0;
};

// Whether `r` is told and holds `typed` within its uncertainty, and that
// uncertainty is no larger than `allowed`.
::testing::AssertionResult holds(const plot::Recovered& r, double typed, double allowed) {
  if (!r.resolved()) {
    return ::testing::AssertionFailure() << "not told (" << static_cast<int>(r.why) << ")";
  }
  if (!(std::fabs(r.value - typed) <= r.uncertainty)) {
    return ::testing::AssertionFailure() << r.value << " ± " << r.uncertainty << " for " << typed;
  }
  if (!(r.uncertainty <= allowed)) {
    return ::testing::AssertionFailure()
           << "± " << r.uncertainty << " wider than " << allowed << " (" << r.value << ")";
  }
  return ::testing::AssertionSuccess();
}

// A spread of throws, light and heavy, slow and fast, flat and steep, with
// no drag, little and much, coarse and fine steps: every number told.
TEST_F(ThrowRecoveryTest, EveryNumberTypedIsWithinItsUncertainty) {
  std::mt19937 random(20261225);
  const std::vector<std::string> masses = {"0.0027", "0.057", "0.43", "1", "7.26"};
  const std::vector<std::string> steps = {"0.1",    "0.05",  "0.01",  "0.005",
                                          "0.0123", "0.001", "0.0002"};
  auto uniform = [&random](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  // Besides: straight up, a drag that pushes, and a step so fine that the
  // Verlet tables are followed to their far row only.
  std::vector<Typed> throws = {{"1", "20", "90", "0.1", "0.01", "0.01"},
                               {"0.057", "30", "45", "-0.02", "-0.0005", "0.01"},
                               {"1", "20", "45", "0.1", "0.01", "0.00001"}};
  for (int i = 0; i < 30; ++i) {
    Typed in;
    in.mass = masses[static_cast<std::size_t>(i) % masses.size()];
    in.speed = decimal(uniform(2, 60), i % 3);
    in.angle = decimal(uniform(3, 87), i % 2);
    const double m = number(in.mass);
    // k/m from 0 to 2 1/s and 0 to 0,1 1/m; none at all now and then.
    in.k1 = i % 7 == 3 ? "0" : decimal(uniform(0, 2) * m, 6);
    in.k2 = i % 5 == 2 ? "0" : decimal(uniform(0, 0.1) * m, 7);
    in.dt = steps[static_cast<std::size_t>(i) % steps.size()];
    throws.push_back(in);
  }
  for (const Typed& in : throws) {
    const double m = number(in.mass);
    SCOPED_TRACE(in.mass + " " + in.speed + " " + in.angle + " " + in.k1 + " " + in.k2 + " " +
                 in.dt);

    const fs::path dir = tables(in);
    const plot::Throw got = plot::recover_throw(dir);
    const double speed = number(in.speed);
    const double dt = number(in.dt);
    // The last row of the drag-free table, some seconds after the launch,
    // tells the launch to a few 1e-5 of a metre over its time.
    EXPECT_TRUE(holds(got.speed, speed, 1e-4 * speed + 1e-4));
    EXPECT_TRUE(holds(got.angle, number(in.angle), 1e-3));
    // The step to half the fifth decimal of the last time, over its rows.
    const auto rows = static_cast<double>(line_count(dir / "problem1.txt") - 1);
    EXPECT_TRUE(holds(got.dt, dt, 0.51e-5 / (rows - 1)));
    EXPECT_TRUE(holds(got.k1_per_m, number(in.k1) / m, 1e-3));
    EXPECT_TRUE(holds(got.k2_per_m, number(in.k2) / m, 1e-4));
    // The exact table tells the linear drag; the Verlet one the quadratic.
    EXPECT_EQ(trajectory::kProblems[got.k1_per_m.problem].number, 3);
    EXPECT_EQ(trajectory::kProblems[got.k2_per_m.problem].number, 4);
  }
}

// Tables that tell less: each number they cannot tell is named so, with
// the reason, and the rest is still told.
TEST_F(ThrowRecoveryTest, WhatTheTablesCannotTellIsNamed) {
  using plot::Unresolved;
  {
    SCOPED_TRACE("thrown down: every table holds the launch row only");
    const plot::Throw got = plot::recover_throw(tables({"1", "20", "-10", "0.1", "0.01", "0.01"}));
    EXPECT_EQ(got.speed.why, Unresolved::kTooFewRows);
    EXPECT_EQ(got.angle.why, Unresolved::kTooFewRows);
    EXPECT_EQ(got.dt.why, Unresolved::kTooFewRows);
    EXPECT_EQ(got.k1_per_m.why, Unresolved::kNoLaunch);
    EXPECT_EQ(got.k2_per_m.why, Unresolved::kNoLaunch);
  }
  {
    SCOPED_TRACE("no drag-free table: no launch, so no drag");
    const fs::path dir = tables({"1", "20", "45", "0.1", "0.01", "0.01"});
    fs::remove(dir / "problem1.txt");
    const plot::Throw got = plot::recover_throw(dir);
    EXPECT_EQ(got.speed.why, Unresolved::kNoTable);
    EXPECT_EQ(got.dt.why, Unresolved::kNoTable);
    EXPECT_EQ(got.k1_per_m.why, Unresolved::kNoLaunch);
    EXPECT_EQ(got.k2_per_m.why, Unresolved::kNoLaunch);
  }
  {
    SCOPED_TRACE("no exact table: the linear drag from its Verlet table");
    const fs::path dir = tables({"1", "20", "45", "0.1", "0.01", "0.01"});
    fs::remove(dir / "problem3.txt");
    const plot::Throw got = plot::recover_throw(dir);
    EXPECT_TRUE(holds(got.k1_per_m, 0.1, 1e-3));
    EXPECT_EQ(trajectory::kProblems[got.k1_per_m.problem].number, 2);
    fs::remove(dir / "problem2.txt");
    EXPECT_EQ(plot::recover_throw(dir).k1_per_m.why, Unresolved::kNoTable);
  }
}

// The speed and the energy per kilogram that the drag-free table's rows
// give, at every time they are given, against the closed form of the
// numbers typed: within 0,1 %, whatever the step; and given over the flight.
TEST_F(ThrowRecoveryTest, DragFreeSpeedAndEnergyAreTheClosedForms) {
  const std::vector<Typed> throws = {{"1", "20", "45", "0.1", "0.01", "0.01"},
                                     {"1", "20", "45", "0.1", "0.01", "0.1"},
                                     {"1", "3", "80", "0.1", "0.01", "0.001"},
                                     {"1", "55.5", "12", "0.1", "0.01", "0.00001"},
                                     {"1", "8", "89", "0.1", "0.01", "0.0002"}};
  constexpr double kPi = 3.141592653589793;
  constexpr double kG = 9.80665;
  for (const Typed& in : throws) {
    SCOPED_TRACE(in.speed + " " + in.angle + " " + in.dt);
    const fs::path dir = tables(in);
    const plot::CurveReading reading =
        plot::read_curve(trajectory::problem(1), dir / "problem1.txt");
    ASSERT_TRUE(reading.curve);
    const std::vector<plot::MotionPoint> motion = plot::speed_and_energy(*reading.curve);
    const double speed = number(in.speed);
    const double angle = number(in.angle) / 180 * kPi;
    const double flight = 2 * speed * std::sin(angle) / kG;
    ASSERT_FALSE(motion.empty());
    EXPECT_LT(motion.front().t, 0.1 * flight);
    EXPECT_GT(motion.back().t, 0.9 * flight);
    for (const plot::MotionPoint& m : motion) {
      const double vy = speed * std::sin(angle) - kG * m.t;
      const double v = std::sqrt(std::pow(speed * std::cos(angle), 2) + vy * vy);
      EXPECT_NEAR(m.speed, v, 1e-3 * v) << m.t;
      EXPECT_NEAR(m.energy, speed * speed / 2, 1e-3 * speed * speed / 2) << m.t;
    }
  }
}

}  // namespace
