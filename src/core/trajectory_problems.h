// The problems the program solves, as one table (and the drag laws they
// use, as another): for each, its number, its
// file and title, its name in the summary and the picture, its colour,
// marker and dash there, which drag law (and so which drag input) it uses,
// whether it is a closed form or a Verlet stepper, and how its motion is
// made from the inputs.  The dialogue's checks, the reports, the progress
// line and trajectory-plot all go through this table; a new model is a new
// force or closed form (trajectory_models.h) and a new row here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "inputs.h"
#include "table_file.h"
#include "trajectory_models.h"
#include "trajectory_table.h"

namespace trajectory {

// The drag law of a model, and with it the coefficient it takes.
enum class Drag { kNone, kLinear, kQuadratic };

enum class Method { kClosedForm, kVerlet };

// The shape that marks a model's apex in the picture.
enum class Marker { kCircle, kSquare, kTriangle, kDiamond };

struct Problem;

// Writes a problem's table from the inputs and tells how it ended.
using Tabulate = table::Outcome (*)(const Problem& problem, const Inputs& in,
                                    const table::FileOptions& options);

struct Problem {
  int number;                  // 1, 2, ... in the order of the runs and reports
  std::string_view file_name;  // its table, in the current directory
  std::string_view title;      // UTF-8, the table's first line with its line break
  std::string_view name;       // in the summary and the legend
  std::string_view help;       // in --help, after the file name
  std::string_view colour;     // of its curve in the picture
  Marker marker;               // of its apex
  std::string_view dash;       // of its curve when a single run is drawn
  Drag drag;
  Method method;
  Tabulate tabulate;
};

// A drag law: the input that is its coefficient, the drag per second a
// Verlet step of it must resolve, and its words in the warnings.
struct DragLaw {
  Drag drag;
  double Inputs::*coefficient;
  double (*rate)(double k_per_mass, double speed);
  std::string_view adjective;  // "коэффициент линейного сопротивления"
  std::string_view per_step;  // the drag per step as the warnings write it
};

inline constexpr auto kDragLaws = std::to_array<DragLaw>({
    {.drag = Drag::kLinear,
     .coefficient = &Inputs::kLinear,
     .rate = [](double k_per_mass, double speed) { return LinearDrag{k_per_mass}.rate(speed); },
     .adjective = "линейного",
     .per_step = "|k/m|·dt"},
    {.drag = Drag::kQuadratic,
     .coefficient = &Inputs::kQuadratic,
     .rate = [](double k_per_mass, double speed) { return QuadraticDrag{k_per_mass}.rate(speed); },
     .adjective = "квадратичного",
     .per_step = "|k/m|·v·dt"},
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

// The frame into the file: the title, then every point of the motion as a
// row, down to the landing or the size limit.
template <class Motion>
table::Outcome write_table(const Problem& problem, Motion motion,
                           const table::FileOptions& options) {
  table::TableFile file(problem.file_name, problem.title, options);
  (void)run_table(motion, file);  // the file knows whether it stopped the loop
  return file.close();
}

// The titles are the product: users hold tables with exactly these bytes,
// the spelling "расчитанные" included, and trajectory-plot knows a table by
// its title.
inline constexpr auto kProblems = std::to_array<Problem>({
    {.number = 1,
     .file_name = "problem1.txt",
     .title = "Координаты траектории расчитанные без сопротивления воздуха.\n",
     .name = "Без сопротивления воздуха",
     .help = "без сопротивления воздуха, точное решение",
     .colour = "#1f77b4",
     .marker = Marker::kCircle,
     .dash = "",
     .drag = Drag::kNone,
     .method = Method::kClosedForm,
     .tabulate =
         [](const Problem& p, const Inputs& in, const table::FileOptions& o) {
           return write_table(p, Sampled<FreeFlight>{FreeFlight(in.speed, in.angle), in.dt}, o);
         }},
    {.number = 2,
     .file_name = "problem2.txt",
     .title = "Координаты траектории расчитанные методом Верле для линейной зависимости "
              "сопротивления воздуха.\n",
     .name = "Линейное сопротивление, метод Верле",
     .help = "линейное сопротивление, метод Верле",
     .colour = "#d62728",
     .marker = Marker::kSquare,
     .dash = "10 5",
     .drag = Drag::kLinear,
     .method = Method::kVerlet,
     .tabulate =
         [](const Problem& p, const Inputs& in, const table::FileOptions& o) {
           const LinearDrag drag{drag_coefficient(p.drag, in) / in.mass};
           return write_table(p, Verlet<LinearDrag>(drag, in.speed, in.angle, in.dt), o);
         }},
    {.number = 3,
     .file_name = "problem3.txt",
     .title = "Координаты траектории расчитанные из точного решения, учитывая линейную "
              "зависимость сопротивления воздуха.\n",
     .name = "Линейное сопротивление, точное решение",
     .help = "линейное сопротивление, точное решение",
     .colour = "#2ca02c",
     .marker = Marker::kTriangle,
     .dash = "2 4",
     .drag = Drag::kLinear,
     .method = Method::kClosedForm,
     .tabulate =
         [](const Problem& p, const Inputs& in, const table::FileOptions& o) {
           const LinearDragExact exact(in.mass, in.speed, in.angle, drag_coefficient(p.drag, in));
           return write_table(p, Sampled<LinearDragExact>{exact, in.dt}, o);
         }},
    {.number = 4,
     .file_name = "problem4.txt",
     .title = "Координаты траектории расчитанные методом Верле для квадратичной зависимости "
              "сопротивления воздуха.\n",
     .name = "Квадратичное сопротивление, метод Верле",
     .help = "квадратичное сопротивление, метод Верле",
     .colour = "#9467bd",
     .marker = Marker::kDiamond,
     .dash = "12 4 2 4",
     .drag = Drag::kQuadratic,
     .method = Method::kVerlet,
     .tabulate =
         [](const Problem& p, const Inputs& in, const table::FileOptions& o) {
           const QuadraticDrag drag{drag_coefficient(p.drag, in) / in.mass};
           return write_table(p, Verlet<QuadraticDrag>(drag, in.speed, in.angle, in.dt), o);
         }},
});

inline constexpr std::size_t kProblemCount = kProblems.size();

// Problem `number` (1 to kProblemCount).
constexpr const Problem& problem(int number) {
  return kProblems[static_cast<std::size_t>(number - 1)];
}

// Writes the problem's table.
inline table::Outcome solve(const Problem& p, const Inputs& in,
                            const table::FileOptions& options = {}) {
  return p.tabulate(p, in, options);
}

// The four problems by their own names.
inline table::Outcome problem1(const Inputs& in, const table::FileOptions& options = {}) {
  return solve(problem(1), in, options);
}
inline table::Outcome problem2(const Inputs& in, const table::FileOptions& options = {}) {
  return solve(problem(2), in, options);
}
inline table::Outcome problem3(const Inputs& in, const table::FileOptions& options = {}) {
  return solve(problem(3), in, options);
}
inline table::Outcome problem4(const Inputs& in, const table::FileOptions& options = {}) {
  return solve(problem(4), in, options);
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
