// What the summary tells of runs: which lines each reading gives, of which
// run and problem, with which numbers; and the columns of the CSV.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "flight_analysis.h"
#include "flight_text.h"
#include "run_data.h"
#include "summary.h"
#include "trajectory_problems.h"

namespace {

using Kind = plot::SummaryLine::Kind;

constexpr std::size_t kVerletQuadratic = 3;  // problem 4, whose error is estimated

// A run of four landed tables of the step `dt`, and its Verlet deviation.
plot::Run run_of(double dt, double deviation) {
  plot::Run run;
  run.label = "dt" + std::to_string(dt);
  for (std::size_t i = 0; i < run.curves.size(); ++i) {
    plot::Curve curve;
    curve.summary.end = plot::TableEnd::kLanded;
    curve.summary.rows = 100;
    curve.summary.dt = dt;
    curve.summary.range = 30.0 + static_cast<double>(i);
    run.curves[i] = curve;
  }
  run.deviation = plot::Deviation{{}, deviation, 2.5};
  // One throw, whatever the step.
  auto told = [](double value, double uncertainty, std::size_t problem) {
    return plot::Recovered{value, uncertainty, plot::Unresolved::kNone, problem};
  };
  run.recovered = {told(20, 1e-5, 0), told(45, 1e-4, 0), told(dt, 1e-9, 0), told(0.1, 1e-6, 2),
                   told(0.01, 1e-7, 3)};
  return run;
}

// What estimate_errors leaves: each run against the finest of them.
void against_finest(std::vector<plot::Run>& runs, std::size_t finest) {
  const double finest_dt = runs[finest].curves[0]->summary.dt;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    runs[r].finest_dt = finest_dt;
    runs[r].finest = r == finest;
    const double dt = runs[r].curves[0]->summary.dt;
    if (r != finest && runs[r].curves[kVerletQuadratic]) {
      runs[r].estimates[kVerletQuadratic] = plot::Deviation{{}, 3 * (dt - finest_dt), 2.6};
    }
  }
}

// The lines in short: H heading, T throw, V terminal speeds, F flight, N no table, D deviation, X
// no deviation, E estimate, S the finest step, O order, Q estimated order; then the run (an order's
// two), and after a dot the problem's number.
std::string outline(const std::vector<plot::SummaryLine>& lines) {
  std::string out;
  for (const plot::SummaryLine& line : lines) {
    const std::string run = std::to_string(line.run);
    const std::string of = run + "." + std::to_string(line.problem + 1);
    const std::string between = std::to_string(line.from_run) + "-" + run;
    if (!out.empty()) out += ' ';
    switch (line.kind) {
      case Kind::kHeading:
        out += "H" + run;
        break;
      case Kind::kThrow:
        out += "T" + run;
        break;
      case Kind::kTerminal:
        out += "V" + run;
        break;
      case Kind::kFlight:
        out += "F" + of;
        break;
      case Kind::kNoTable:
        out += "N" + of;
        break;
      case Kind::kDeviation:
        out += "D" + run;
        break;
      case Kind::kNoDeviation:
        out += "X" + run;
        break;
      case Kind::kEstimate:
        out += "E" + of;
        break;
      case Kind::kFinest:
        out += "S" + of;
        break;
      case Kind::kOrder:
        out += "O" + between;
        break;
      case Kind::kEstimatedOrder:
        out += "Q" + between + "." + std::to_string(line.problem + 1);
        break;
    }
  }
  return out;
}

TEST(Summary, TheLinesOfEachReading) {
  struct Case {
    const char* what;
    std::function<std::vector<plot::Run>()> runs;
    const char* lines;
  };
  const Case cases[] = {
      {"one run", [] { return std::vector{run_of(0.01, 0.17)}; }, "F0.1 F0.2 F0.3 F0.4 T0 V0 D0"},
      {"a table missing, and with it the deviation",
       [] {
         std::vector runs{run_of(0.01, 0.17)};
         runs[0].curves[2].reset();
         runs[0].deviation.reset();
         return runs;
       },
       "F0.1 F0.2 N0.3 F0.4 T0 V0"},
      {"the Verlet and the exact table on different grids",
       [] {
         std::vector runs{run_of(0.01, 0.17)};
         runs[0].deviation.reset();
         runs[0].grids_differ = true;
         return runs;
       },
       "F0.1 F0.2 F0.3 F0.4 T0 V0 X0"},
      {"two runs of one step: no order",
       [] {
         return std::vector{run_of(0.01, 0.17), run_of(0.01, 0.17)};
       },
       "H0 F0.1 F0.2 F0.3 F0.4 T0 V0 D0 H1 F1.1 F1.2 F1.3 F1.4 T1 V1 D1"},
      {"two steps: the order between them",
       [] {
         std::vector runs{run_of(0.01, 0.17), run_of(0.005, 0.085)};
         against_finest(runs, 1);
         return runs;
       },
       "H0 F0.1 F0.2 F0.3 F0.4 T0 V0 D0 E0.4 H1 F1.1 F1.2 F1.3 F1.4 T1 V1 D1 S1.4 O0-1"},
      {"two steps, one without its deviation: no order",
       [] {
         std::vector runs{run_of(0.01, 0.17), run_of(0.005, 0.085)};
         runs[1].deviation.reset();
         runs[1].grids_differ = true;
         against_finest(runs, 1);
         return runs;
       },
       "H0 F0.1 F0.2 F0.3 F0.4 T0 V0 D0 E0.4 H1 F1.1 F1.2 F1.3 F1.4 T1 V1 X1 S1.4"},
      {"four steps: the orders of consecutive runs, and of the estimates",
       [] {
         std::vector runs{run_of(0.01, 0.17), run_of(0.005, 0.085), run_of(0.0025, 0.043),
                          run_of(0.001, 0.017)};
         against_finest(runs, 3);
         return runs;
       },
       "H0 F0.1 F0.2 F0.3 F0.4 T0 V0 D0 E0.4 H1 F1.1 F1.2 F1.3 F1.4 T1 V1 D1 E1.4 "
       "H2 F2.1 F2.2 F2.3 F2.4 T2 V2 D2 E2.4 H3 F3.1 F3.2 F3.3 F3.4 T3 V3 D3 S3.4 "
       "O0-1 O1-2 O2-3 Q0-1.4 Q1-2.4"},
      {"an estimated order between the runs that have the estimate",
       [] {
         std::vector runs{run_of(0.01, 0.17), run_of(0.005, 0.085), run_of(0.0025, 0.043),
                          run_of(0.001, 0.017)};
         runs[1].curves[kVerletQuadratic].reset();
         against_finest(runs, 3);
         return runs;
       },
       "H0 F0.1 F0.2 F0.3 F0.4 T0 V0 D0 E0.4 H1 F1.1 F1.2 F1.3 N1.4 T1 V1 D1 "
       "H2 F2.1 F2.2 F2.3 F2.4 T2 V2 D2 E2.4 H3 F3.1 F3.2 F3.3 F3.4 T3 V3 D3 S3.4 "
       "O0-1 O1-2 O2-3 Q0-2.4"},
      {"two steps of two throws: neither orders nor estimates between them",
       [] {
         std::vector runs{run_of(0.01, 0.17), run_of(0.005, 0.085)};
         runs[1].recovered.k2_per_m.value = 0.02;
         runs[1].group = 1;
         return runs;
       },
       "H0 F0.1 F0.2 F0.3 F0.4 T0 V0 D0 H1 F1.1 F1.2 F1.3 F1.4 T1 V1 D1"},
      {"three runs, two of one throw: the order between those two",
       [] {
         std::vector runs{run_of(0.01, 0.17), run_of(0.005, 0.085), run_of(0.0025, 0.043)};
         runs[1].recovered.k2_per_m.value = 0.02;
         runs[1].group = 1;
         return runs;
       },
       "H0 F0.1 F0.2 F0.3 F0.4 T0 V0 D0 H1 F1.1 F1.2 F1.3 F1.4 T1 V1 D1 "
       "H2 F2.1 F2.2 F2.3 F2.4 T2 V2 D2 O0-2"},
      {"a run of launch rows only has no step, and no order",
       [] {
         std::vector runs{run_of(0.01, 0.17), run_of(0.005, 0.085)};
         for (auto& curve : runs[1].curves) curve->summary.rows = 1;
         return runs;
       },
       "H0 F0.1 F0.2 F0.3 F0.4 T0 V0 D0 H1 F1.1 F1.2 F1.3 F1.4 T1 V1 D1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outline(plot::summarize(c.runs())), c.lines) << c.what;
  }
}

// The numbers of the lines: each its own, as the readings have them.
TEST(Summary, TheNumbersOfTheLines) {
  std::vector runs{run_of(0.01, 0.2), run_of(0.005, 0.1), run_of(0.0025, 0.05)};
  runs[1].deviation->largest_t = 2.75;
  against_finest(runs, 2);
  const std::vector<plot::SummaryLine> lines = plot::summarize(runs);
  auto find = [&lines](Kind kind, std::size_t run) {
    for (const plot::SummaryLine& line : lines) {
      if (line.kind == kind && line.run == run) return line;
    }
    ADD_FAILURE() << "no such line";
    return plot::SummaryLine{};
  };
  for (const plot::SummaryLine& line : lines) {
    EXPECT_FALSE(line.text.empty());
    EXPECT_FALSE(line.brief.empty());
  }

  const plot::SummaryLine heading = find(Kind::kHeading, 1);
  EXPECT_EQ(heading.dt, 0.005);
  EXPECT_NE(heading.text.find(runs[1].label), std::string::npos);

  const plot::SummaryLine flight = find(Kind::kFlight, 1);
  EXPECT_EQ(flight.problem, 0u);
  EXPECT_EQ(flight.flight.range, 30.0);
  EXPECT_EQ(flight.flight.end, plot::TableEnd::kLanded);
  EXPECT_LT(flight.brief.size(), flight.text.size());

  const plot::SummaryLine deviation = find(Kind::kDeviation, 1);
  EXPECT_EQ(deviation.distance, 0.1);
  EXPECT_EQ(deviation.t, 2.75);
  EXPECT_FALSE(deviation.in_rounding);

  const plot::SummaryLine estimate = find(Kind::kEstimate, 0);
  EXPECT_EQ(estimate.problem, kVerletQuadratic);
  EXPECT_DOUBLE_EQ(estimate.distance, 3 * (0.01 - 0.0025));
  EXPECT_EQ(estimate.finest_dt, 0.0025);
  EXPECT_EQ(find(Kind::kFinest, 2).finest_dt, 0.0025);

  // The deviation halves with the step: the first order.
  const plot::SummaryLine order = find(Kind::kOrder, 2);
  EXPECT_EQ(order.from_run, 1u);
  EXPECT_EQ(order.from_dt, 0.005);
  EXPECT_EQ(order.dt, 0.0025);
  EXPECT_NEAR(order.order, 1, 1e-12);
  EXPECT_FALSE(order.in_rounding);
  // Errors 3*(dt - finest) against the finest run: the first order too.
  const plot::SummaryLine estimated = find(Kind::kEstimatedOrder, 1);
  EXPECT_EQ(estimated.from_run, 0u);
  EXPECT_EQ(estimated.problem, kVerletQuadratic);
  EXPECT_EQ(estimated.finest_dt, 0.0025);
  EXPECT_NEAR(estimated.order, 1, 1e-6);
}

// Deviations of the size of the tables' rounding tell no order.
TEST(Summary, WhatTheRoundingHides) {
  std::vector runs{run_of(0.00002, 4e-5), run_of(0.00001, 2e-5)};
  const std::vector<plot::SummaryLine> lines = plot::summarize(runs);
  ASSERT_EQ(lines.back().kind, Kind::kOrder);
  EXPECT_TRUE(lines.back().in_rounding);
  for (const plot::SummaryLine& line : lines) {
    EXPECT_TRUE(line.kind != Kind::kDeviation || line.in_rounding) << line.text;
  }
}

// Each run's time, then x and y of each problem; a label that would act
// on a console is shown as it is everywhere else.
TEST(Summary, TheColumnsOfTheTables) {
  using Quantity = plot::TableColumn::Quantity;
  const std::size_t per_run = 1 + 2 * trajectory::kProblemCount;
  const std::vector<plot::TableColumn> one = plot::table_columns({"a"});
  ASSERT_EQ(one.size(), per_run);
  EXPECT_EQ(one[0].name, "t, с");
  const std::vector<plot::TableColumn> columns = plot::table_columns({"a", "b\tc"});
  ASSERT_EQ(columns.size(), 2 * per_run);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const plot::TableColumn& column = columns[k];
    const std::size_t at = k % per_run;
    EXPECT_EQ(column.run, k / per_run) << k;
    if (at == 0) {
      EXPECT_EQ(column.quantity, Quantity::kTime) << k;
      continue;
    }
    EXPECT_EQ(column.quantity, at % 2 == 1 ? Quantity::kX : Quantity::kY) << k;
    EXPECT_EQ(column.problem, (at - 1) / 2) << k;
  }
  // The run's label, and the column as a single run has it.
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::string label = k < per_run ? "a" : "b\\x09c";
    EXPECT_EQ(columns[k].name, label + ": " + one[k % per_run].name);
  }
}

}  // namespace

namespace {

// A table that ends before its landing gives its highest row so far, not
// the flight's apex; two rows claim no apex at all.
TEST(FlightText, ATableThatEndsEarlyClaimsNoApexOfTheFlight) {
  struct Case {
    plot::TableEnd end;
    const char* apex;  // what the line says of the height; empty: nothing
  };
  const Case cases[] = {
      {plot::TableEnd::kLanded, "наибольшая высота 5,000 м при t = 1,000 с"},
      {plot::TableEnd::kCut, "наибольшая высота в записанных строках 5,000 м при t = 1,000 с"},
      {plot::TableEnd::kInFlight, "наибольшая высота в записанных строках 5,000 м при t = 1,000 с"},
      {plot::TableEnd::kNonFinite,
       "наибольшая высота в записанных строках 5,000 м при t = 1,000 с"},
      {plot::TableEnd::kTwoRows, ""},
  };
  for (const Case& c : cases) {
    plot::FlightSummary s;
    s.end = c.end;
    s.rows = c.end == plot::TableEnd::kTwoRows ? 2 : 30;
    s.apex_y = 5;
    s.apex_t = 1;
    s.last_t = 2;
    const std::string text = plot::summary_text(s);
    SCOPED_TRACE(text);
    if (*c.apex != '\0') {
      EXPECT_NE(text.find(c.apex), std::string::npos);
    } else {
      EXPECT_EQ(text.find("5,000"), std::string::npos);
    }
  }
}

}  // namespace
