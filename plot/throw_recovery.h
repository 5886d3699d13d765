// The throw a run's tables were made of, told by their rows: the launch
// speed, the angle and the step from the drag-free table, k/m of each drag
// law from its tables (only k/m shapes a flight, so the mass and k
// themselves are never told), each with the uncertainty that the rows'
// rounding to five decimals leaves.
//
// The rows are taken as they come, in table order, into a TableSample that
// keeps a few of them (constant memory, whatever the table's length);
// recover_throw reads the samples of a run's tables:
// - the step: the last row's time over its index;
// - the speed and the angle: the drag-free closed form through the launch
//   point and the last row;
// - k/m of a drag law: the value for which its model, started as the
//   drag-free table tells, passes through the last row of its closed-form
//   table (or, with none that tells it, the row at index kFarRow or the last
//   of its Verlet table, reached by the same Verlet steps as the table's);
// the uncertainty of each is what the rounding of the rows it is made of,
// and the uncertainties of the launch, can move it.  Nothing is printed
// here, and nothing depends on how the result is shown.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "table_reader.h"
#include "trajectory_problems.h"

namespace plot {

// Why a quantity of the throw could not be told.
enum class Unresolved {
  kNone,        // it was
  kNoTable,     // the table it is told by is not there, or could not be read
  kTooFewRows,  // the table has too few finite rows (the launch row only)
  kNoLaunch,    // it needs the launch, which the drag-free table does not tell
  kNoSolution,  // no value of it gives the table's rows, or the rows tell too little
};

// One quantity of the throw.
struct Recovered {
  double value = 0;        // the estimate
  double uncertainty = 0;  // the number typed is within value ± uncertainty
  Unresolved why = Unresolved::kNoTable;
  // The problem (from 0, as kProblems) whose table told it.
  std::size_t problem = 0;
  [[nodiscard]] bool resolved() const { return why == Unresolved::kNone; }
};

struct Throw {
  Recovered speed;     // m/s
  Recovered angle;     // degrees above the horizon
  Recovered dt;        // s
  Recovered k1_per_m;  // of the linear law, 1/s
  Recovered k2_per_m;  // of the quadratic law, 1/m
};

// The rows of one table that the recovery reads, kept as they come.
class TableSample {
 public:
  // The rows in table order; those from the first that is not finite on
  // are not taken.
  void add(const Row& row);

  // The finite rows taken, the launch row included.
  [[nodiscard]] std::uint64_t rows() const { return rows_; }
  [[nodiscard]] const Row& last() const { return last_; }
  // The row at index kFarRow where the table has it, else the last.
  [[nodiscard]] const Row& far() const { return rows_ > kFarRow ? far_ : last_; }
  [[nodiscard]] std::uint64_t far_index() const { return rows_ > kFarRow ? kFarRow : rows_ - 1; }

  // The farthest row a Verlet table is followed to: the steps of a fit stay
  // bounded however fine the step.
  static constexpr std::uint64_t kFarRow = std::uint64_t{1} << 17U;

 private:
  std::uint64_t rows_ = 0;
  bool stopped_ = false;
  Row last_{0, 0, 0};
  Row far_{0, 0, 0};
};

// A run's tables, in the order of the problems; none where a table is not
// there or could not be read.
using RunSamples = std::array<std::optional<TableSample>, trajectory::kProblemCount>;

// The throw from the samples of one run's tables.
Throw recover_throw(const RunSamples& tables);

// The sample of the problem's table in the file `path`, read to its end;
// none where it cannot be opened or is not such a table.
std::optional<TableSample> sample_table(const trajectory::Problem& problem,
                                        const std::filesystem::path& path);

// The throw of the tables in the folder `dir` (each problem's file_name).
Throw recover_throw(const std::filesystem::path& dir);

}  // namespace plot
