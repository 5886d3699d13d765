// Runs grouped by the throw their tables were made of: runs of one throw
// at different steps are compared with each other (deviations between
// runs, observed orders, the convergence panel); runs of different throws
// only side by side, never by an order.  A table is drawn once for all
// the runs whose tables of its model are of the same numbers.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "run_data.h"
#include "throw_recovery.h"
#include "throw_text.h"
#include "trajectory_problems.h"

namespace plot {

// Whether two recovered numbers may be the same number typed: both told,
// and within their uncertainties of each other.
bool same_number(const Recovered& a, const Recovered& b);

// Whether two numbers agree: the same, or told by neither (a table that
// neither run has).
bool agree(const Recovered& a, const Recovered& b);

// Whether two throws are one, whatever their steps: the speed and the
// angle the same, and each drag law's k/m agrees.  Without the speed and
// the angle they are not: runs are compared only where they are known to
// be of one throw.
bool same_throw(const Throw& a, const Throw& b);

// Whether the tables of `problem` (from 0) of two throws are the same
// flight: the numbers its model takes the same (the step too, for a Verlet
// table).
bool same_table(const Throw& a, const Throw& b, std::size_t problem);

// Sets each run's group: the index of the first run of its throw.
void group_by_throw(std::vector<Run>& runs);

// Whether the runs are of more than one throw.
bool several_throws(const std::vector<Run>& runs);

// The numbers (the step aside) in which the throws of the runs differ, in
// the order they are told.
std::vector<ThrowQuantity> differing_quantities(const std::vector<Run>& runs);

// The models the picture draws: models[i] for problem i (from 0).
using ModelChoice = std::array<bool, trajectory::kProblemCount>;
constexpr ModelChoice all_models() {
  ModelChoice all{};
  all.fill(true);
  return all;
}

// Which table of which run the picture draws: those of the models chosen,
// each once for the runs whose tables of it are the same flight (the
// first such run draws it).
using DrawnTables = std::vector<ModelChoice>;
DrawnTables drawn_tables(const std::vector<Run>& runs, const ModelChoice& models);

}  // namespace plot
