// What the program says on the console in a sound run, written out here
// independently of its catalogue: the end-to-end tests' expectations.
#pragma once

#include <string>

#include "trajectory_problems.h"

namespace expected {

inline const std::string kPrompts =
    "Введите массу тела в кг. \n"
    "Введите скорость броска в м/с.\n"
    "Введите угол броска в градусах.\n"
    "Введите коэффициент пропорциональности скорость ветра при линейной зависимости.\n"
    "Введите коэффициент пропорциональности скорость ветра при квадратичной зависимости.\n"
    "Введите величину изменения времени (dt) в секундах.\n";
inline const std::string kPause = "Для продолжения нажмите любую клавишу . . . \n";

// Problem n's completion message.
inline std::string done(int n) {
  return "Задача " + std::to_string(n) + " решена. Ответ в файле problem" + std::to_string(n) +
         ".txt\n";
}

// The completion messages of every table, in order.
inline std::string all_solved() {
  std::string out;
  for (const trajectory::Problem& p : trajectory::kProblems) out += done(p.number);
  return out;
}

// What stdout holds after a run whose tables are all complete.
inline std::string complete_run(const std::string& prompts = kPrompts) {
  return prompts + all_solved() + kPause;
}

// What stderr says after the tables of the README's example at dt 0,1 (the
// fixture "normal"): its Verlet tables are more than 1 % off the true
// flight (34,083 m and 9,3119 m for the linear drag, 31,331 m and 8,7853 m
// for the quadratic, as tests/reference/drag_flights.py gives them).
inline const std::string kExampleProblem2Off =
    "Предупреждение: в задаче 2 при шаге dt = 0,1 с таблица problem2.txt отклоняется от "
    "истинного полёта более чем на 1 %: время полёта 2,6261 с вместо 2,7576 с (-4,8 "
    "%), дальность 32,458 м вместо 34,083 м (-4,8 %), высота подъёма 8,5316 м вместо "
    "9,3119 м (-8,4 %). Все три величины будут в пределах 1 % при dt не больше 0,01 с "
    "(этот шаг проверен расчётом).\n";
inline const std::string kExampleProblem4Off =
    "Предупреждение: в задаче 4 при шаге dt = 0,1 с таблица problem4.txt отклоняется от "
    "истинного полёта более чем на 1 %: время полёта 2,5174 с вместо 2,6741 с (-5,9 "
    "%), дальность 29,344 м вместо 31,331 м (-6,3 %), высота подъёма 7,9025 м вместо "
    "8,7853 м (-10,0 %). Все три величины будут в пределах 1 % при dt не больше 0,009 "
    "с (этот шаг проверен расчётом).\n";
inline const std::string kExampleAccuracy = kExampleProblem2Off + kExampleProblem4Off;

}  // namespace expected
