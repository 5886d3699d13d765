// The warnings about the inputs: when each comes, and that the step each
// advises does what it is advised for.
#include "input_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "report.h"

namespace {

using trajectory::Concern;
using trajectory::Inputs;

constexpr double kDegree = 3.141592653589793 / 180;

// A concern and the problem it is about (0 for all of them).
struct Found {
  Concern concern;
  int problem = 0;
  bool operator==(const Found&) const = default;
};

std::vector<Found> concerns(const Inputs& in) {
  std::vector<Found> found;
  for (const trajectory::Warning& w : trajectory::check_inputs(in)) {
    found.push_back({w.concern, w.problem});
  }
  return found;
}

std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << static_cast<int>(f.concern) << "/" << f.problem;
}

TEST(InputChecks, EachConcernComesExactlyWhenItApplies) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Inputs in;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {{1, 20, 45 * kDegree, 0.1, 0.01, 0.01}, {}},
      {{1, 20, 45 * kDegree, 0, 0, 0.1}, {}},
      {{1, 20, 90 * kDegree, 0.1, 0.01, 0.1}, {}},
      // A large drag is no concern before the tables: their own points
      // tell how far they are from the true flight.
      {{1, 20, 45 * kDegree, 0.1, 0.001, 1.0 / 1}, {{Concern::kFewRows, 1}}},
      {{2, 20, 45 * kDegree, 2, 0, 0.2}, {}},
      {{1, 10, 45 * kDegree, 0, 10, 0.1}, {}},
      {{-1, 20, 45 * kDegree, 0.1, 0.01, 0.1}, {{Concern::kNegativeMass}}},
      {{1, 20, 45 * kDegree, -0.1, 0.01, 0.1}, {{Concern::kNegativeDrag}}},
      {{1, 20, 45 * kDegree, 0.1, -0.01, 0.1}, {{Concern::kNegativeDrag}}},
      // No flight: no step could help, so no advice about the step.
      {{1, 20, 0, 100, 100, 10}, {{Concern::kNoFlight}}},
      {{1, 20, 180 * kDegree, 0.1, 0.01, 0.1}, {{Concern::kNoFlight}}},
      {{1, 20, -30 * kDegree, 0.1, 0.01, 0.1}, {{Concern::kNoFlight}}},
      {{1, 0, 45 * kDegree, 0.1, 0.01, 0.1}, {{Concern::kNoFlight}}},
      {{1, 20, 45 * kDegree, 100, 0.01, -0.1}, {{Concern::kNegativeStep}}},
      // Ten rows are enough; nine are not.
      {{1, 20, 45 * kDegree, 0, 0, 2.884 / 9}, {}},
      {{1, 20, 45 * kDegree, 0, 0, 2.885 / 8}, {{Concern::kFewRows, 1}}},
      {{1, 20, 45 * kDegree, 0, 0, inf}, {{Concern::kFewRows, 1}}},
      {{1, 20, 45 * kDegree, 0, 0, 1e-9}, {{Concern::kTooLong, 1}}},
      // Heights that overflow end the table early: no size warning.
      {{1, 1e300, 45 * kDegree, 0, 0, 1e160}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(concerns(c.in), c.expected)
        << c.in.mass << " " << c.in.speed << " " << c.in.angle / kDegree << " " << c.in.kLinear
        << " " << c.in.kQuadratic << " " << c.in.dt;
  }
}

// The step a warning advises, read back from its text as a user would type
// it, makes that warning go away.
TEST(InputChecks, TheAdvisedStepSilencesTheWarning) {
  const Inputs inputs[] = {
      {0.01, 20, 45 * kDegree, 0.1, 0.01, 0.02}, {0.01, 20, 45 * kDegree, 0.1, 0.01, 0.1},
      {1, 10000, 45 * kDegree, 0.1, 0.01, 0.01}, {3, 7, 33 * kDegree, 0.7, 0.3, 0.9},
      {1, 20, 45 * kDegree, 0.1, 0.01, 1},       {1, 3, 70 * kDegree, 0, 0, 0.17},
      {1, 20, 45 * kDegree, 0.1, 0.01, 1e300},
  };
  const std::string marker = "dt не больше ";
  for (const Inputs& in : inputs) {
    for (const trajectory::Warning& w : trajectory::check_inputs(in)) {
      const std::string text = report::warning(w);
      const auto at = text.find(marker);
      ASSERT_NE(at, std::string::npos) << text;
      std::string advised = text.substr(at + marker.size());
      advised = advised.substr(0, advised.find(' '));
      for (char& c : advised) {
        if (c == ',') c = '.';
      }
      Inputs better = in;
      better.dt = std::strtod(advised.c_str(), nullptr);
      ASSERT_GT(better.dt, 0) << text;
      EXPECT_GT(better.dt, w.better_dt * 0.99) << text;  // not needlessly small
      for (const Found& f : concerns(better)) EXPECT_NE(f, (Found{w.concern, w.problem})) << text;
    }
  }
}

TEST(InputChecks, RowsAreCountedInRussian) {
  struct Case {
    double dt;
    const char* rows;
  };
  const Case cases[] = {
      {10, "будет всего 1 строка "}, {1, "будет всего 3 строки "}, {0.5, "будет всего 6 строк "}};
  for (const Case& c : cases) {
    const auto warnings = trajectory::check_inputs({1, 20, 45 * kDegree, 0, 0, c.dt});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(report::warning(warnings[0]).find(c.rows), std::string::npos) << c.rows;
  }
}

}  // namespace
