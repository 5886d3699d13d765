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

}  // namespace expected
