/*
 * Pairs each of the four problems with its model and its table. Every problem function builds a
 * model from the entered values and hands it, with the table's description and dt, to run_table(),
 * whose outcome it returns; problem1 first passes an estimate of the number of steps to
 * warn_if_too_long().
 */
#include "trajectory_models.h"

#include <cmath>

namespace trajectory {
namespace {

constexpr cp1251::Text kTitle1{"Координаты траектории расчитанные без сопротивления воздуха.\n"};
constexpr cp1251::Text kTitle2{
    "Координаты траектории расчитанные методом Верле для линейной зависимости "
    "сопротивления воздуха.\n"};
constexpr cp1251::Text kTitle3{
    "Координаты траектории расчитанные из точного решения, учитывая линейную "
    "зависимость сопротивления воздуха.\n"};
constexpr cp1251::Text kTitle4{
    "Координаты траектории расчитанные методом Верле для квадратичной зависимости "
    "сопротивления воздуха.\n"};

constexpr cp1251::Text kDone1{"Задача 1 решена. Ответ в файле problem1.txt\n"};
constexpr cp1251::Text kDone2{"Задача 2 решена. Ответ в файле problem2.txt\n"};
constexpr cp1251::Text kDone3{"Задача 3 решена. Ответ в файле problem3.txt\n"};
constexpr cp1251::Text kDone4{"Задача 4 решена. Ответ в файле problem4.txt\n"};

// Kept in the order of the numbers, from 1 without gaps, as table_info() finds an entry by its
// position.
constexpr TableInfo kTables[] = {
    {1, "problem1.txt", kTitle1, kDone1},
    {2, "problem2.txt", kTitle2, kDone2},
    {3, "problem3.txt", kTitle3, kDone3},
    {4, "problem4.txt", kTitle4, kDone4},
};

}  // namespace

// number runs from 1 to 4: 1 picks kTables[0], and anything outside the range would read beyond
// the array.
const TableInfo& table_info(int number) { return kTables[number - 1]; }

table::Outcome problem1(double speed, double angle, double dt) {
  const FreeFlight model(speed, angle);
  // The drag-free flight lasts 2 v sin(angle) / g, so its length is known
  // before the first row, unless the heights overflow on the way (then the
  // table ends early on a height that is not a number).
  const double flight = 2 * speed * model.s / g;
  if (std::isfinite(g * flight * flight)) warn_if_too_long(table_info(1), flight / dt);
  return run_table(table_info(1), dt, model);
}

table::Outcome problem2(double mass, double speed, double angle, double k, double dt) {
  // The stepper advances by the dt it is built with, so it and run_table() must get the same one.
  return run_table(table_info(2), dt, LinearDragVerlet(mass, speed, angle, k, dt));
}

table::Outcome problem3(double mass, double speed, double angle, double k, double dt) {
  // A closed form is built without dt; its position depends on the time alone, so no error builds
  // up from step to step.
  return run_table(table_info(3), dt, LinearDragExact(mass, speed, angle, k));
}

table::Outcome problem4(double mass, double speed, double angle, double k, double dt) {
  return run_table(table_info(4), dt, QuadraticDragVerlet(mass, speed, angle, k, dt));
}

}  // namespace trajectory
