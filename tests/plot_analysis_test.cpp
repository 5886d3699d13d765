// What trajectory-plot reads out of the tables: the landing and the apex
// against the closed forms, how a table ended, the Verlet deviation, the
// CSV, the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "convergence.h"
#include "csv_export.h"
#include "flight_analysis.h"
#include "flight_text.h"
#include "model_style.h"
#include "number_text.h"
#include "plot_options.h"
#include "run_reading.h"
#include "summary.h"
#include "svg_chart.h"
#include "table_curve.h"
#include "test_support.h"
#include "trajectory_problems.h"
#include "workers.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

const std::string kFixtures = FIXTURE_DIR;

plot::FlightSummary summary_of(const std::string& path, int problem) {
  const plot::CurveReading reading = plot::read_curve(trajectory::problem(problem), path);
  EXPECT_TRUE(reading.curve.has_value()) << path;
  return reading.curve ? reading.curve->summary : plot::FlightSummary{};
}

// The drag-free table of (1, 20, 45, 0,1, 0,01, 0,1) ends 1,16 m above the
// ground at t = 2,8 s; the parabola through its last rows lands where the
// closed form does: v^2 sin 2a / g = 40,789 m at 2 v sin a / g = 2,884 s,
// after an apex of v^2 sin^2 a / (2g) = 10,197 m at 1,442 s.
TEST(FlightAnalysis, LandingAndApexOfTheDragFreeTableAreTheClosedForms) {
  const plot::FlightSummary s = summary_of(kFixtures + "/normal/problem1.txt", 1);
  const double v = 20, a = 3.141592653589793 / 4, g = 9.80665;
  EXPECT_EQ(s.end, plot::TableEnd::kLanded);
  EXPECT_EQ(s.rows, 29u);
  EXPECT_NEAR(s.range, v * v * std::sin(2 * a) / g, 0.01);
  EXPECT_NEAR(s.flight_time, 2 * v * std::sin(a) / g, 0.001);
  EXPECT_NEAR(s.apex_y, v * v * std::sin(a) * std::sin(a) / (2 * g), 0.001);
  EXPECT_NEAR(s.apex_t, v * std::sin(a) / g, 0.001);
  EXPECT_NEAR(s.dt, 0.1, 1e-12);
}

// A table's time is a running sum of its step, whose rounding never goes
// back: a row whose time goes back against the step is damage (or a second
// flight after the first), and the analysis stops before it.  Equal times
// of a step below the fifth decimal, and a negative step throughout, are
// no damage.
TEST(FlightAnalysis, ATimeThatGoesBackIsDamage) {
  struct Case {
    const char* what;
    std::vector<double> times;
    bool damaged;
    double last_t, back_t;  // where damaged
    std::uint64_t rows;     // the rows before the damage
  };
  const Case cases[] = {
      {"a row moved back", {0, 0.1, 0.2, 0.15, 0.4, 0.5}, true, 0.2, 0.15, 3},
      {"a second flight", {0, 0.1, 0.2, 0.3, 0, 0.1, 0.2}, true, 0.3, 0, 4},
      {"equal times of a tiny step", {0, 0, 0.00001, 0.00001, 0.00002}, false, 0, 0, 5},
      {"a negative step", {0, -0.1, -0.2, -0.3}, false, 0, 0, 4},
      {"a negative step that turns", {0, -0.1, -0.2, -0.1}, true, -0.2, -0.1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plot::FlightAnalysis analysis;
    for (const double t : c.times) analysis.add(t, t, 1 + t);
    const plot::FlightSummary s = analysis.finish(false);
    EXPECT_EQ(s.end == plot::TableEnd::kTimeBack, c.damaged);
    EXPECT_EQ(analysis.time_went_back(), c.damaged);
    if (c.damaged) {
      EXPECT_EQ(s.last_t, c.last_t);
      EXPECT_EQ(s.back_t, c.back_t);
      EXPECT_EQ(s.rows, c.rows);
      // Cut or not, damage is what the table shows.
      EXPECT_EQ(analysis.finish(true).end, plot::TableEnd::kTimeBack);
    }
  }
}

TEST(FlightAnalysis, EveryWayATableEnds) {
  // One row: no flight.
  EXPECT_EQ(summary_of(kFixtures + "/launch_only/problem2.txt", 2).end,
            plot::TableEnd::kLaunchOnly);
  // Rows that stop being numbers.
  EXPECT_EQ(summary_of(kFixtures + "/blow_up/problem4.txt", 4).end, plot::TableEnd::kNonFinite);
  // A table that stops in the air, as one cut short would.
  plot::FlightAnalysis half;
  for (int i = 0; i <= 10; ++i) half.add(i * 0.1, i * 1.4, 14 * i * 0.1 - 4.9 * i * i * 0.01);
  EXPECT_EQ(half.finish(false).end, plot::TableEnd::kInFlight);
  EXPECT_EQ(half.finish(true).end, plot::TableEnd::kCut);
  // Two rows: too few to tell where the body lands.
  plot::FlightAnalysis two;
  two.add(0, 0, 0);
  two.add(1, 2, 0.5);
  EXPECT_EQ(two.finish(false).end, plot::TableEnd::kTwoRows);
  // A cut table that ended in infinities was cut all the same.
  plot::FlightAnalysis blown;
  blown.add(0, 0, 0);
  blown.stop_at_non_finite();
  EXPECT_EQ(blown.finish(true).end, plot::TableEnd::kCut);
  // Three rows of a parabola: the landing is exact.
  plot::FlightAnalysis three;
  for (const double t : {0.0, 1.0, 2.0}) three.add(t, 3 * t, 10 * t - 4.9 * t * t);
  const plot::FlightSummary s3 = three.finish(false);
  EXPECT_EQ(s3.end, plot::TableEnd::kLanded);
  EXPECT_NEAR(s3.flight_time, 10 / 4.9, 1e-12);
  EXPECT_NEAR(s3.range, 30 / 4.9, 1e-12);
}

// ---- Against the closed forms, at every step -----------------------------

constexpr double kG = 9.80665;  // the tables' g

// A flight with linear drag k (none at k = 0), and its true landing and
// apex from the closed forms: x = vx0*tau*(1 - e^(-t/tau)),
// y = tau*(vy0 + g*tau)*(1 - e^(-t/tau)) - g*tau*t, tau = m/k.
struct Flight {
  const char* what;
  double mass, speed, degrees, k;
  double min_dt;     // the finest step tried
  double fine_from;  // the step from which the rows tell the apex
  double tolerance;  // of the landing and the apex from there down, relative

  [[nodiscard]] double vx0() const { return speed * std::cos(degrees * 3.141592653589793 / 180); }
  [[nodiscard]] double vy0() const { return speed * std::sin(degrees * 3.141592653589793 / 180); }
  [[nodiscard]] std::pair<double, double> at(double t) const {
    if (k == 0) return {vx0() * t, vy0() * t - kG * t * t / 2};
    const double tau = mass / k;
    const double decay = -std::expm1(-t / tau);
    return {vx0() * tau * decay, tau * (vy0() + kG * tau) * decay - kG * tau * t};
  }
  [[nodiscard]] double apex_t() const {
    if (k == 0) return vy0() / kG;
    const double tau = mass / k;
    return tau * std::log1p(vy0() / (kG * tau));
  }
  // y = 0 after the apex, by bisection.
  [[nodiscard]] double landing_t() const {
    if (k == 0) return 2 * vy0() / kG;
    double lo = apex_t(), hi = lo;
    while (at(hi).second > 0) hi *= 2;
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2;
      (at(mid).second > 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  }
};

// The rows of the flight's table as the program prints them and the reader
// reads them back: t the running sum of dt, every number rounded to the
// fifth decimal, every point above -1e-10 m.
plot::FlightSummary tabulated(const Flight& f, double dt) {
  auto printed = [](double v) { return std::nearbyint(v * 1e5) / 1e5; };
  plot::FlightAnalysis analysis;
  double t = 0;
  for (;;) {
    const auto [x, y] = f.at(t);
    if (!(y > -1e-10)) break;
    analysis.add(printed(t), printed(x), printed(y));
    t += dt;
  }
  return analysis.finish(false);
}

double relative(double value, double truth) { return std::fabs(value - truth) / std::fabs(truth); }

// Landing and apex of the drag-free and the exact linear-drag tables from
// dt 0,5 to 1e-7: from dt 0,01 down within 1e-4 of the truth (1e-3 for the
// strongly damped flights, whose apex comes a few hundredths of a second
// after the launch: there from dt 0,001), and so the drag-free parabola at
// every step; above that the landing within 1 % where the table has ten
// rows, and the apex within 1 %, or honestly between two rows that hold it.
TEST(FlightAnalysis, LandingAndApexOfExactTablesAtEveryStep) {
  const Flight flights[] = {
      {"drag-free, the example", 1, 20, 45, 0, 1e-6, 0.5, 1e-4},
      {"drag-free, short", 1, 5, 45, 0, 1e-7, 0.5, 1e-4},
      {"linear drag, the example", 1, 20, 45, 0.1, 1e-6, 0.01, 1e-4},
      {"linear drag, short", 1, 5, 45, 0.1, 1e-7, 0.01, 1e-4},
      {"slow descent at terminal speed", 1, 20, 80, 5, 1e-6, 0.01, 1e-3},
      {"strongly damped", 0.1, 14, 60, 5, 1e-6, 1e-3, 1e-3},
  };
  const double steps[] = {0.5, 0.2, 0.1, 0.05, 0.01, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7};
  for (const Flight& f : flights) {
    const double flight = f.landing_t();
    const double range = f.at(flight).first;
    const double apex_t = f.apex_t();
    const double apex_y = f.at(apex_t).second;
    for (const double dt : steps) {
      if (dt < f.min_dt * 0.99) continue;
      SCOPED_TRACE(std::string(f.what) + ", dt " + std::to_string(dt));
      const plot::FlightSummary s = tabulated(f, dt);
      EXPECT_NEAR(s.dt, dt, 1e-15);
      if (s.rows < 3) {
        EXPECT_GT(2 * dt, flight);
        continue;
      }
      ASSERT_EQ(s.end, plot::TableEnd::kLanded);
      const bool fine = dt <= f.fine_from;
      const double tolerance = fine ? f.tolerance : 1e-2;
      // The landing is within two steps of the last row, and so within 1 %
      // of the flight where it has ten rows or more.
      const double last_row = static_cast<double>(s.rows - 1) * dt;
      EXPECT_GE(s.flight_time, last_row - 1e-9);
      EXPECT_LE(s.flight_time, last_row + 2 * dt);
      if (fine || s.rows >= 10) {
        EXPECT_LT(relative(s.flight_time, flight), tolerance) << s.flight_time;
        EXPECT_LT(relative(s.range, range), tolerance) << s.range;
      }
      if (s.apex_between) {
        EXPECT_FALSE(fine);
        EXPECT_LE(s.apex_from, apex_t);
        EXPECT_GE(s.apex_to, apex_t);
        EXPECT_LE(s.apex_y, apex_y + 1e-5);
      } else {
        const double apex_tolerance = tolerance;
        EXPECT_LT(relative(s.apex_t, apex_t), apex_tolerance) << s.apex_t << " " << apex_t;
        EXPECT_LT(relative(s.apex_y, apex_y), apex_tolerance) << s.apex_y << " " << apex_y;
      }
    }
  }
}

// Problem 4's tables as the program makes them at dt 1e-5, read as printed:
// landing, range and apex within 2e-4 of the quadratic
// drag's flights computed at 40 digits (tests/reference), where the drag
// per step keeps the scheme's own error near 1e-5.
TEST(FlightAnalysis, ProblemFourAgreesWithTheQuadraticDragReference) {
  std::ifstream in(std::string(REFERENCE_DIR) + "/quadratic_drag_flights.txt");
  ASSERT_TRUE(in);
  const double dt = 1e-5;
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double mass = 0, speed = 0, degrees = 0, k = 0, time = 0, range = 0, apex_t = 0, apex = 0;
    fields >> mass >> speed >> degrees >> k >> time >> range >> apex_t >> apex;
    ASSERT_FALSE(fields.fail()) << line;
    if (k / mass * speed * dt > 1e-4 || time / dt > 1e6) continue;
    SCOPED_TRACE(line);
    const trajectory::Inputs inputs{mass, speed, degrees / 180 * 3.141592653589793, 0, k, dt};
    trajectory::Verlet<trajectory::QuadraticDrag> motion({k / mass}, speed, inputs.angle, dt);
    struct Printed {
      plot::FlightAnalysis analysis;
      bool row(double t, double x, double y) {
        auto printed = [](double v) { return std::nearbyint(v * 1e5) / 1e5; };
        analysis.add(printed(t), printed(x), printed(y));
        return true;
      }
    } table;
    (void)trajectory::run_table(motion, table);
    const plot::FlightSummary s = table.analysis.finish(false);
    ASSERT_EQ(s.end, plot::TableEnd::kLanded);
    // Lengths to 2e-4 or to the rows' two units of the fifth decimal; the
    // apex's time only where the top is high enough for the rounded
    // heights to place it.
    EXPECT_NEAR(s.flight_time, time, 2e-4 * time);
    EXPECT_NEAR(s.range, range, std::max(2e-4 * range, 2e-5));
    EXPECT_NEAR(s.apex_y, apex, std::max(2e-4 * apex, 2e-5));
    if (apex >= 1) {
      EXPECT_NEAR(s.apex_t, apex_t, 2e-4 * apex_t);
    }
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

// A table that stops descending a step above the ground, as every table
// does, lands; one that stops higher up is in the air.
TEST(FlightAnalysis, OnlyATableThatStopsAboveTheGroundEndsInTheAir) {
  const Flight f{"linear drag, the example", 1, 20, 45, 0.1, 0, 0, 0};
  const double dt = 1e-4;
  plot::FlightAnalysis whole, stopped;
  auto printed = [](double v) { return std::nearbyint(v * 1e5) / 1e5; };
  double t = 0;
  for (;;) {
    const auto [x, y] = f.at(t);
    if (!(y > -1e-10)) break;
    whole.add(printed(t), printed(x), printed(y));
    if (y > 0.5 || x < 10) stopped.add(printed(t), printed(x), printed(y));
    t += dt;
  }
  EXPECT_EQ(whole.finish(false).end, plot::TableEnd::kLanded);
  EXPECT_EQ(stopped.finish(false).end, plot::TableEnd::kInFlight);
  EXPECT_EQ(stopped.finish(true).end, plot::TableEnd::kCut);
}

// The step of a table as it was typed, from its times however they
// repeat: the benchmark's 2 884 193 rows at dt 0,000001 end at t = 2,88419.
TEST(FlightText, TheStepAsItWasTyped) {
  const double rows = 2884193;
  EXPECT_EQ(plot::typed_step(2.88419 / (rows - 1), 1e-5 / (rows - 1)), 1e-6);
  EXPECT_EQ(number_text::as_typed(1e-6), "0,000001");
  EXPECT_EQ(number_text::as_typed(1e-7), "0,0000001");
  EXPECT_EQ(number_text::as_typed(0.0025), "0,0025");
  EXPECT_EQ(number_text::as_typed(0.1), "0,1");
  // 28 rows of 0,1 s and a step typed with more digits than they tell.
  EXPECT_EQ(plot::typed_step(2.8 / 28, 1e-5 / 28), 0.1);
  EXPECT_NEAR(plot::typed_step(0.0123456789, 1e-9), 0.0123456789, 1e-9);
}

// Errors e = C*|dt^p - finest^p| against the finest run: the order is p.
TEST(Convergence, TheOrderOfErrorsAgainstTheFinestRun) {
  for (const double p : {0.5, 1.0, 2.0}) {
    const double finest = 0.0025;
    auto e = [&](double dt) { return 3 * (std::pow(dt, p) - std::pow(finest, p)); };
    EXPECT_NEAR(plot::estimated_order(0.01, e(0.01), 0.005, e(0.005), finest), p, 1e-9);
    EXPECT_NEAR(plot::estimated_order(0.005, e(0.005), 0.01, e(0.01), finest), p, 1e-9);
  }
  // Errors of the order of the tables' rounding tell no order.
  EXPECT_TRUE(plot::order_in_rounding(1e-5, 1.8e-4, 1e-6, 2.2e-5));
  EXPECT_FALSE(plot::order_in_rounding(0.01, 0.171, 0.005, 0.0858));
}

// The example at three steps, tabulated by the program: problem 2 against
// problem 3, and problem 4 against the finest run, are of the first order,
// as the scheme is written, in the summary and in the picture.
TEST(Convergence, TheExampleAtThreeStepsIsOfTheFirstOrder) {
  const fs::path dir = test_support::make_work_dir("plot_convergence_test_");
  const fs::path before = fs::current_path();
  std::vector<plot::Run> runs;
  const trajectory::VerletPair pair = trajectory::verlet_pair().value();
  for (const double dt : {0.01, 0.005, 0.0025}) {
    const fs::path run_dir = dir / std::to_string(runs.size());
    fs::create_directory(run_dir);
    fs::current_path(run_dir);
    const trajectory::Inputs in{1, 20, 3.141592653589793 / 4, 0.1, 0.01, dt};
    plot::Run run;
    for (std::size_t i = 0; i < trajectory::kProblems.size(); ++i) {
      const trajectory::Problem& p = trajectory::kProblems[i];
      (void)trajectory::solve(p, in);
      run.curves[i] = plot::read_curve(p, p.file_name).curve;
    }
    run.deviation = plot::verlet_deviation(pair, pair.verlet->file_name, pair.exact->file_name);
    fs::current_path(before);
    ASSERT_TRUE(run.deviation.has_value());
    runs.push_back(std::move(run));
  }
  fs::remove_all(dir);
  plot::estimate_errors(runs);
  const std::vector<std::size_t> estimated = plot::estimated_problems();
  ASSERT_EQ(estimated, std::vector<std::size_t>{3});
  EXPECT_TRUE(runs[2].finest);
  for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
    const double dt1 = plot::run_step(runs[r]);
    const double dt2 = plot::run_step(runs[r + 1]);
    EXPECT_NEAR(
        plot::observed_order(dt1, runs[r].deviation->largest, dt2, runs[r + 1].deviation->largest),
        1, 0.05);
    ASSERT_TRUE(runs[r].estimates[3].has_value());
  }
  EXPECT_NEAR(plot::estimated_order(0.01, runs[0].estimates[3]->largest, 0.005,
                                    runs[1].estimates[3]->largest, 0.0025),
              1, 0.05);
  const std::string svg = plot::render_svg(runs, plot::summarize(runs));
  EXPECT_NE(svg.find("id=\"convergence1\""), std::string::npos);
  EXPECT_NE(svg.find("id=\"convergence2\""), std::string::npos);
  EXPECT_TRUE(svg.find("наклон 1,0") != std::string::npos ||
              svg.find("наклон 0,9") != std::string::npos);
}

// Problem 2 against problem 3 on their shared grid: the largest distance,
// and none when the grids differ.
TEST(VerletDeviation, LargestDistanceOnTheSharedGrid) {
  const trajectory::VerletPair pair = trajectory::verlet_pair().value();
  ASSERT_EQ(pair.verlet->number, 2);
  ASSERT_EQ(pair.exact->number, 3);
  const auto deviation = plot::verlet_deviation(pair, kFixtures + "/normal/problem2.txt",
                                                kFixtures + "/normal/problem3.txt");
  ASSERT_TRUE(deviation.has_value());
  EXPECT_NEAR(deviation->largest, 1.618, 0.001);
  EXPECT_NEAR(deviation->largest_t, 2.6, 1e-9);  // problem 2's last row
  EXPECT_FALSE(plot::verlet_deviation(pair, kFixtures + "/normal/problem2.txt",
                                      kFixtures + "/ties/problem3.txt")
                   .has_value());
  EXPECT_FALSE(
      plot::verlet_deviation(pair, kFixtures + "/normal/problem2.txt", "/nonexistent").has_value());
}

// Written by itself, and beside the picture from the same reading through
// the workers: the same spreadsheet-ready file, each number copied from
// the row as the table prints it.
TEST(Csv, SpreadsheetReadyAndTheNumbersAsTheTablesPrintThem) {
  const fs::path dir = test_support::make_work_dir("plot_analysis_test_");
  const fs::path out = dir / "tables.csv";
  plot::CsvRun run{"normal", {}};
  for (const trajectory::Problem& p : trajectory::kProblems) {
    run.tables.emplace_back(kFixtures + "/normal/" + std::string(p.file_name));
  }
  for (const bool beside_the_picture : {false, true}) {
    SCOPED_TRACE(beside_the_picture ? "beside the picture" : "by itself");
    plot::CsvResult result;
    if (beside_the_picture) {
      flow::Workers workers(4);
      plot::CsvDraft draft(out, {run});
      (void)plot::read_runs({run}, trajectory::verlet_pair(), &draft, workers);
      result = draft.finish();
    } else {
      result = plot::write_csv(out, {run});
    }
    ASSERT_EQ(result.write.failure, plot::WriteFailure::kNone);
    const std::string csv = read_file(out);
    EXPECT_EQ(result.lines, 1u + 29u);  // the header and the longest table's rows
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBFt, с;x1, м;y1, м;x2, м;y2, м;x3, м;y3, м;x4, м;y4, м\r\n", 0),
              0u);
    // The rows at t = 0,1 of the four tables, side by side.
    EXPECT_NE(csv.find("\r\n0,10000;1,41421;1,36518;1,40007;1,30200;1,40717;1,35830;1,38593;"
                       "1,28786\r\n"),
              std::string::npos);
    // Problems 2 and 4 have ended by t = 2,7, problem 3 by 2,8: empty fields.
    EXPECT_NE(csv.find("\r\n2,70000;38,18377;2,43853;;;33,46319;0,72909;;\r\n"
                       "2,80000;39,59798;1,15591;;;;;;\r\n"),
              std::string::npos)
        << csv.substr(csv.size() - 300);
    EXPECT_EQ(csv.find('\n', csv.size() - 2), csv.size() - 1);
    std::size_t lines = 0;
    for (const char c : csv) lines += c == '\n';
    EXPECT_EQ(lines, result.lines);
  }
  fs::remove_all(dir);
}

// Every problem's curve is told from the others' by its colour, its apex
// marker and, in a single run, its dash, and named by a name of its own;
// every style and every name is that of a problem.
TEST(ModelStyle, EveryProblemIsDrawnAndNamedApart) {
  for (const trajectory::Problem& p : trajectory::kProblems) {
    const auto* const style =
        std::find_if(std::begin(plot::kModelStyles), std::end(plot::kModelStyles),
                     [&p](const plot::ModelStyle& s) { return s.problem == p.number; });
    ASSERT_NE(style, std::end(plot::kModelStyles)) << "no style for problem " << p.number;
    EXPECT_FALSE(texts::model_words(p.number).name.empty()) << p.number;
    for (const trajectory::Problem& q : trajectory::kProblems) {
      if (&q == &p) continue;
      const plot::ModelStyle a = plot::model_style(p.number);
      const plot::ModelStyle b = plot::model_style(q.number);
      EXPECT_NE(a.colour, b.colour) << p.number << " " << q.number;
      EXPECT_NE(a.marker, b.marker) << p.number << " " << q.number;
      EXPECT_NE(a.dash, b.dash) << p.number << " " << q.number;
      EXPECT_NE(texts::model_words(p.number).name, texts::model_words(q.number).name)
          << p.number << " " << q.number;
    }
  }
  const auto is_a_problem = [](int number) {
    return std::any_of(trajectory::kProblems.begin(), trajectory::kProblems.end(),
                       [number](const trajectory::Problem& p) { return p.number == number; });
  };
  for (const plot::ModelStyle& s : plot::kModelStyles) EXPECT_TRUE(is_a_problem(s.problem));
  for (const texts::ModelWords& w : texts::kModelWords) EXPECT_TRUE(is_a_problem(w.problem));
}

TEST(PlotOptions, WhatTheCommandLineAsks) {
  struct Case {
    std::vector<const char*> args;
    plot::Request request;
    std::vector<std::string> dirs;
    std::string picture;
    std::string csv;
    std::string refused;
  };
  const Case cases[] = {
      {{}, plot::Request::kDraw, {}, "trajectories.svg", "", ""},
      {{"a", "b"}, plot::Request::kDraw, {"a", "b"}, "trajectories.svg", "", ""},
      {{"-o", "p.svg", "a", "--csv", "t.csv"}, plot::Request::kDraw, {"a"}, "p.svg", "t.csv", ""},
      {{"--", "-o"}, plot::Request::kDraw, {"-o"}, "trajectories.svg", "", ""},
      {{"--help"}, plot::Request::kHelp, {}, "trajectories.svg", "", ""},
      {{"-V"}, plot::Request::kVersion, {}, "trajectories.svg", "", ""},
      {{"a", "--help"}, plot::Request::kRefused, {"a"}, "trajectories.svg", "", "--help"},
      {{"--help", "extra"}, plot::Request::kRefused, {}, "trajectories.svg", "", "extra"},
      {{"-V", "-o", "p.svg"}, plot::Request::kRefused, {}, "trajectories.svg", "", "-o"},
      {{"-x"}, plot::Request::kRefused, {}, "trajectories.svg", "", "-x"},
      {{"-o"}, plot::Request::kRefused, {}, "trajectories.svg", "", "-o"},
      {{"-o", "--csv", "t.csv"}, plot::Request::kRefused, {}, "trajectories.svg", "", "-o"},
      {{"-o", "-"}, plot::Request::kDraw, {}, "-", "", ""},
      {{"-o", "a.svg", "-o", "b.svg"}, plot::Request::kRefused, {}, "a.svg", "", "-o"},
      {{"--models", "1,4", "a"}, plot::Request::kDraw, {"a"}, "trajectories.svg", "", ""},
      {{"--models", "14"}, plot::Request::kRefused, {}, "trajectories.svg", "", "14"},
      {{"--models", "1,"}, plot::Request::kRefused, {}, "trajectories.svg", "", "1,"},
      {{"--models", ",1"}, plot::Request::kRefused, {}, "trajectories.svg", "", ",1"},
      {{"--models", "0"}, plot::Request::kRefused, {}, "trajectories.svg", "", "0"},
      {{"--models", "1", "--models", "2"}, plot::Request::kRefused, {}, "", "", "--models"},
      {{"--models"}, plot::Request::kRefused, {}, "trajectories.svg", "", "--models"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"trajectory-plot"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const plot::PlotOptions o = plot::parse_options(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(o.request, c.request);
    EXPECT_EQ(o.refused, c.refused);
    if (c.request == plot::Request::kDraw) {
      EXPECT_EQ(o.dirs, c.dirs);
      EXPECT_EQ(o.picture, c.picture);
      EXPECT_EQ(o.csv.value_or(""), c.csv);
    }
  }
  {
    std::vector<const char*> argv = {"trajectory-plot", "--models", "4,1,4"};
    const plot::PlotOptions o = plot::parse_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(o.models, (std::vector<int>{4, 1, 4}));
  }
}

}  // namespace
