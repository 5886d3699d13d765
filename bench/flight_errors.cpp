// How far the Verlet tables are from the true flight, for the numbers given
// and a range of steps: the measure behind trajectory's accuracy warnings,
// as a table.
//
//   build/bench/flight_errors MASS SPEED ANGLE K_LINEAR K_QUADRATIC [DT...]
//
// (the steps default to 0,1 0,01 0,001; a comma or a point in the numbers).
// For each step and each Verlet problem: the table's flight time, range
// and apex height, from its own points, and their differences in per cent
// from the true flight.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "flight_accuracy.h"
#include "number_input.h"
#include "number_text.h"
#include "trajectory_problems.h"

namespace {

std::optional<double> number(const char* text) { return input::parse_number(text); }

std::string percent(double table, double truth) {
  return number_text::fixed(trajectory::relative_error(table, truth) * 100, 2) + " %";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    (void)std::fputs("usage: flight_errors MASS SPEED ANGLE K_LINEAR K_QUADRATIC [DT...]\n",
                     stderr);
    return 3;
  }
  std::vector<double> values;
  for (int i = 1; i < argc; ++i) {
    const std::optional<double> v = number(argv[i]);
    if (!v) {
      (void)std::fprintf(stderr, "not a number: %s\n", argv[i]);
      return 3;
    }
    values.push_back(*v);
  }
  std::vector<double> steps(values.begin() + 5, values.end());
  if (steps.empty()) steps = {0.1, 0.01, 0.001};
  trajectory::Inputs in{.mass = values[0],
                        .speed = values[1],
                        .angle = values[2] / 180 * 3.141592653589793,
                        .kLinear = values[3],
                        .kQuadratic = values[4],
                        .dt = 0};
  std::puts("| problem | dt | flight time | range | apex height |");
  std::puts("|---|---|---|---|---|");
  for (const trajectory::Problem& p : trajectory::kProblems) {
    const trajectory::DragLaw* const law = trajectory::drag_law(p.drag);
    if (p.method != trajectory::Method::kVerlet || law == nullptr) continue;
    const std::optional<trajectory::FlightFigures> truth =
        law->true_flight(trajectory::drag_coefficient(p.drag, in) / in.mass, in.speed, in.angle);
    if (!truth) continue;
    std::printf("| %d, true | | %s s | %s m | %s m |\n", p.number,
                number_text::significant(truth->time, 6).c_str(),
                number_text::significant(truth->range, 6).c_str(),
                number_text::significant(truth->apex, 6).c_str());
    for (const double dt : steps) {
      in.dt = dt;
      const trajectory::TableFlight f =
          trajectory::fly(p, in, trajectory::most_rows(table::kMaxFileBytes));
      if (f.end != trajectory::FlightEnd::kLanded) {
        std::printf("| %d | %s | no landing | | |\n", p.number,
                    number_text::significant(dt, 6).c_str());
        continue;
      }
      std::printf("| %d | %s | %s | %s | %s |\n", p.number, number_text::significant(dt, 6).c_str(),
                  percent(f.figures.time, truth->time).c_str(),
                  percent(f.figures.range, truth->range).c_str(),
                  percent(f.figures.apex, truth->apex).c_str());
    }
  }
  return 0;
}
