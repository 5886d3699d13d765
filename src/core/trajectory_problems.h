// The problems the program solves, as one table (and the drag laws they
// use, as another): for each, its number, its file and title, which drag
// law (and so which drag input) it uses, whether it is a closed form or a
// Verlet stepper, and how its motion is made from the inputs.  The
// dialogue's checks, the reports, the progress line and trajectory-plot all
// go through this table; a new model is a new force or closed form
// (trajectory_models.h) and a new row here, with its words in the catalogue
// and its style in trajectory-plot's picture, both by its number.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "flight_meter.h"
#include "inputs.h"
#include "table_file.h"
#include "trajectory_models.h"
#include "trajectory_table.h"
#include "true_flight.h"

namespace trajectory {

// The drag law of a model, and with it the coefficient it takes.
enum class Drag { kNone, kLinear, kQuadratic };

enum class Method { kClosedForm, kVerlet };

struct Problem;

// Where a problem's points go: into its table, or into no file, only to be
// measured (at most `max_points` of them).
struct Destination {
  const table::FileOptions* file = nullptr;  // null: no table
  std::uint64_t max_points = 0;              // without a table
};

// A problem solved: how its table ended, and what its points say of the
// flight.
struct Solution {
  table::Outcome table;  // without a table: Ending::kComplete, no rows
  TableFlight flight;
};

// Makes a problem's motion from the inputs and runs it to the destination.
using Tabulate = Solution (*)(const Problem& problem, const Inputs& in, const Destination& to);

struct Problem {
  int number;                  // 1, 2, ... in the order of the runs and reports
  std::string_view file_name;  // its table, in the current directory
  std::string_view title;      // UTF-8, the table's first line with its line break
  Drag drag;
  Method method;
  Tabulate tabulate;
};

// A drag law: the input that is its coefficient, and the true flight under
// it.
struct DragLaw {
  Drag drag;
  double Inputs::*coefficient;
  std::optional<FlightFigures> (*true_flight)(double k_per_mass, double speed, double angle);
};

inline constexpr auto kDragLaws = std::to_array<DragLaw>({
    {
        .drag = Drag::kLinear,
        .coefficient = &Inputs::kLinear,
        .true_flight = linear_drag_flight,
    },
    {
        .drag = Drag::kQuadratic,
        .coefficient = &Inputs::kQuadratic,
        .true_flight = quadratic_drag_flight,
    },
});

// The law's row; none for Drag::kNone.
constexpr const DragLaw* drag_law(Drag drag) {
  const auto* const law = std::find_if(kDragLaws.begin(), kDragLaws.end(),
                                       [drag](const DragLaw& l) { return l.drag == drag; });
  return law != kDragLaws.end() ? law : nullptr;
}

// The drag coefficient of the law, from the inputs; 0 without drag.
constexpr double drag_coefficient(Drag drag, const Inputs& in) {
  const DragLaw* const law = drag_law(drag);
  return law != nullptr ? in.*(law->coefficient) : 0;
}

// The motion run through the frame to `inner`, its points measured on
// their way; where the height came down to 0 before the last points, a
// second run to the ground finds the landing.
template <class Motion, PointObserver Inner>
TableFlight measured_run(Motion motion, Inner& inner) {
  const Motion start = motion;
  FlightMeter<Inner> meter(inner);
  const RunEnd end = run_table(motion, meter);
  if (!landed_before_the_last_points(end)) return meter.flight(end);
  Motion again = start;
  GroundStop stop{end.points};
  FlightMeter<GroundStop> to_the_ground(stop);
  return to_the_ground.flight(run_table(again, to_the_ground));
}

// The frame into the file: the title, then every point of the motion as a
// row, down to the landing or the size limit; a stepper's points measured
// on their way.  Without a file, the points are only measured.
template <class Motion>
Solution run_problem(const Problem& problem, Motion motion, const Destination& to) {
  if (to.file == nullptr) {
    PointLimit limit{to.max_points};
    return {.table = {}, .flight = measured_run(motion, limit)};
  }
  table::TableFile file(problem.file_name, problem.title, *to.file);
  if constexpr (Stepper<Motion>) {
    // The file knows whether it stopped the loop.
    const TableFlight flight = measured_run(motion, file);
    return {.table = file.close(), .flight = flight};
  } else {
    // A closed form is its own true flight: nothing to measure.
    (void)run_table(motion, file);
    return {.table = file.close(), .flight = {}};
  }
}

// The titles are the product: users hold tables with exactly these bytes,
// the spelling "расчитанные" included, and trajectory-plot knows a table by
// its title.
inline constexpr auto kProblems = std::to_array<Problem>({
    {.number = 1,
     .file_name = "problem1.txt",
     .title = "Координаты траектории расчитанные без сопротивления воздуха.\n",
     .drag = Drag::kNone,
     .method = Method::kClosedForm,
     .tabulate =
         [](const Problem& p, const Inputs& in, const Destination& to) {
           return run_problem(p, Sampled<FreeFlight>{FreeFlight(in.speed, in.angle), in.dt}, to);
         }},
    {.number = 2,
     .file_name = "problem2.txt",
     .title = "Координаты траектории расчитанные методом Верле для линейной зависимости "
              "сопротивления воздуха.\n",
     .drag = Drag::kLinear,
     .method = Method::kVerlet,
     .tabulate =
         [](const Problem& p, const Inputs& in, const Destination& to) {
           const LinearDrag drag{drag_coefficient(p.drag, in) / in.mass};
           return run_problem(p, Verlet<LinearDrag>(drag, in.speed, in.angle, in.dt), to);
         }},
    {.number = 3,
     .file_name = "problem3.txt",
     .title = "Координаты траектории расчитанные из точного решения, учитывая линейную "
              "зависимость сопротивления воздуха.\n",
     .drag = Drag::kLinear,
     .method = Method::kClosedForm,
     .tabulate =
         [](const Problem& p, const Inputs& in, const Destination& to) {
           const LinearDragExact exact(in.mass, in.speed, in.angle, drag_coefficient(p.drag, in));
           return run_problem(p, Sampled<LinearDragExact>{exact, in.dt}, to);
         }},
    {.number = 4,
     .file_name = "problem4.txt",
     .title = "Координаты траектории расчитанные методом Верле для квадратичной зависимости "
              "сопротивления воздуха.\n",
     .drag = Drag::kQuadratic,
     .method = Method::kVerlet,
     .tabulate =
         [](const Problem& p, const Inputs& in, const Destination& to) {
           const QuadraticDrag drag{drag_coefficient(p.drag, in) / in.mass};
           return run_problem(p, Verlet<QuadraticDrag>(drag, in.speed, in.angle, in.dt), to);
         }},
});

inline constexpr std::size_t kProblemCount = kProblems.size();

// Problem `number` (1 to kProblemCount).
constexpr const Problem& problem(int number) {
  return kProblems[static_cast<std::size_t>(number - 1)];
}

// Writes the problem's table, measuring its flight.
inline Solution solve(const Problem& p, const Inputs& in, const table::FileOptions& options = {}) {
  return p.tabulate(p, in, {.file = &options});
}

// The flight of the problem's motion at the inputs' step, measured without
// a table, over at most `max_points` points.
inline TableFlight fly(const Problem& p, const Inputs& in, std::uint64_t max_points) {
  return p.tabulate(p, in, {.file = nullptr, .max_points = max_points}).flight;
}

// The four problems by their own names.
inline table::Outcome problem1(const Inputs& in, const table::FileOptions& options = {}) {
  return solve(problem(1), in, options).table;
}
inline table::Outcome problem2(const Inputs& in, const table::FileOptions& options = {}) {
  return solve(problem(2), in, options).table;
}
inline table::Outcome problem3(const Inputs& in, const table::FileOptions& options = {}) {
  return solve(problem(3), in, options).table;
}
inline table::Outcome problem4(const Inputs& in, const table::FileOptions& options = {}) {
  return solve(problem(4), in, options).table;
}

// How many rows the problem's table will have, where that is known before
// it is written: for the drag-free closed form, whose flight time is known.
// None where the heights overflow on the way: such a table ends early, on a
// height that is not a number.
std::optional<double> expected_rows(const Problem& p, const Inputs& in);

// How many bytes the problem's table will take at the least, where its rows
// are known in advance (expected_rows): each row as long as its numbers
// make it, counted by their digits before the comma and their signs, within
// a few rows of the table's size.  `line_end_bytes` is what one "\n"
// becomes in the file.
std::optional<double> expected_bytes(const Problem& p, const Inputs& in, int line_end_bytes = 1);

// The Verlet problem and the closed form of the same drag law that it is
// held against, where the table has such a pair.
struct VerletPair {
  const Problem* verlet = nullptr;
  const Problem* exact = nullptr;
};
std::optional<VerletPair> verlet_pair();

}  // namespace trajectory
