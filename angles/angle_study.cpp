/*
 * Measures every curve at every grid angle, then sharpens the angle of greatest range. study()
 * makes one job per curve and hands them to SideBySide; a job calls flight() for each angle and
 * passes its column to best_of(), which calls flight() again between grid points. flight() either
 * evaluates the law directly or runs the problem's own steps. The jobs share result.angles and the
 * throw for reading alone; the calling thread takes the columns in curve order and turns them into
 * rows by angle.
 */
#include "angle_study.h"

#include <algorithm>
#include <boost/math/tools/minima.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "flight_accuracy.h"
#include "side_by_side.h"
#include "table_format.h"

namespace angles {
namespace {

using trajectory::Drag;
using trajectory::FlightFigures;
using trajectory::Method;

constexpr double PI = 3.141592653589793;
constexpr double kFirstAngle = 1;
constexpr double kLastAngle = 89;

// Whether a closed form among the problems solves the drag law.
bool closed_form_solves(Drag drag) {
  return std::ranges::any_of(trajectory::kProblems, [drag](const trajectory::Problem& p) {
    return p.drag == drag && p.method == Method::kClosedForm;
  });
}

// The drag-free flight in closed form: 2 v sin / g, its range and apex.
FlightFigures free_flight(double speed, double angle) {
  const double time = trajectory::free_flight_time(speed, angle);
  const trajectory::FreeFlight motion(speed, angle);
  // Without drag the climb lasts as long as the fall, so the height at half the flight time is the
  // apex.
  return {.time = time, .range = motion.at(time).x, .apex = motion.at(time / 2).y};
}

std::optional<FlightFigures> true_flight(Drag drag, const trajectory::Inputs& in) {
  const trajectory::DragLaw* const law = trajectory::drag_law(drag);
  // No law object means no drag to account for, so this path has an answer for every throw.
  if (law == nullptr) return free_flight(in.speed, in.angle);
  return law->true_flight(trajectory::drag_coefficient(drag, in) / in.mass, in.speed, in.angle);
}

// The best of the curve: the grid's greatest range, then Brent's method
// between the grid's neighbours of it.
std::optional<Best> best_of(const Curve& curve, const Throw& thrown,
                            const std::vector<double>& angles,
                            const std::vector<std::optional<FlightFigures>>& on_grid) {
  std::optional<std::size_t> top;
  for (std::size_t i = 0; i < on_grid.size(); ++i) {
    // The strict comparison keeps the smaller angle when two ranges are equal, and angles without
    // a flight are passed over.
    if (on_grid[i] && (!top || on_grid[i]->range > on_grid[*top]->range)) top = i;
  }
  if (!top) return std::nullopt;
  // At an end of the grid the bracket stops at the end itself. With a step of 1, a best at 45° is
  // searched within 44° to 46°, and a best at 1° within 1° to 2°. A grid of one point gives lo ==
  // hi and no search.
  const double lo = angles[*top > 0 ? *top - 1 : *top];
  const double hi = angles[*top + 1 < angles.size() ? *top + 1 : *top];
  Best best{.degrees = angles[*top], .figures = *on_grid[*top]};
  if (hi > lo) {
    const auto minus_range = [&](double degrees) {
      const std::optional<FlightFigures> f = flight(curve, thrown, degrees);
      // The search minimises, hence the sign. An angle without a flight scores 0, which cannot
      // beat a positive range.
      return f ? -f->range : 0.0;
    };
    std::uintmax_t iterations = 200;
    // Brent's method finds the minimum to about the square root of the
    // precision it is given; 2^-40 of the bracket is far below 0,0001°.
    const std::pair<double, double> found =
        boost::math::tools::brent_find_minima(minus_range, lo, hi, 40, iterations);
    // The grid's own point stays unless the search improves on it, so refining never worsens the
    // answer. The flight is run again because the search kept the range but not the time and apex.
    if (-found.second > best.figures.range) {
      if (const std::optional<FlightFigures> f = flight(curve, thrown, found.first)) {
        best = {.degrees = found.first, .figures = *f};
      }
    }
  }
  return best;
}

}  // namespace

std::vector<Curve> curves() {
  std::vector<Curve> list;
  for (const trajectory::Problem& p : trajectory::kProblems) {
    // p is a reference, so the address is that of the element in kProblems; a loop by value would
    // leave the curve pointing at a dead copy.
    list.push_back({.problem = &p, .true_flight = false});
    if (p.method == Method::kVerlet && !closed_form_solves(p.drag)) {
      list.push_back({.problem = &p, .true_flight = true});
    }
  }
  return list;
}

trajectory::Inputs inputs_at(const Throw& thrown, double degrees) {
  return {.mass = thrown.mass,
          .speed = thrown.speed,
          .angle = degrees / 180 * PI,
          .kLinear = thrown.k_linear,
          .kQuadratic = thrown.k_quadratic,
          .dt = thrown.dt};
}

std::optional<FlightFigures> flight(const Curve& curve, const Throw& thrown, double degrees) {
  const trajectory::Inputs in = inputs_at(thrown, degrees);
  const trajectory::Problem& p = *curve.problem;
  if (curve.true_flight || p.method == Method::kClosedForm) return true_flight(p.drag, in);
  // The Verlet problem's own points, as its table would hold them.
  const trajectory::TableFlight measured =
      trajectory::fly(p, in, trajectory::most_rows(table::kMaxFileBytes));
  if (measured.end != trajectory::FlightEnd::kLanded) return std::nullopt;
  return measured.figures;
}

std::vector<double> angle_grid(double step) {
  std::vector<double> grid;
  for (int i = 0;; ++i) {
    // Each angle comes from its index, not from the one before, so rounding errors do not add up.
    // The step must be positive, or the loop never ends.
    const double degrees = kFirstAngle + i * step;
    // The slack keeps 89° when rounding puts it a hair above. A step of 5 ends at 86°, since 91°
    // is past the limit.
    if (degrees > kLastAngle + 1e-9) break;
    grid.push_back(degrees);
  }
  return grid;
}

Study study(const Throw& thrown, double step, unsigned cores) {
  Study result{.curves = curves(), .angles = angle_grid(step), .figures = {}, .best = {}};
  using Column = std::pair<std::vector<std::optional<FlightFigures>>, std::optional<Best>>;
  std::vector<std::function<Column()>> jobs(result.curves.size());
  std::transform(result.curves.begin(), result.curves.end(), jobs.begin(), [&](const Curve& curve) {
    // result and thrown are held by reference and must outlive the jobs; the curve is copied into
    // its job.
    return std::function<Column()>([&result, &thrown, curve] {
      Column column;
      column.first.resize(result.angles.size());
      std::transform(result.angles.begin(), result.angles.end(), column.first.begin(),
                     [&](double degrees) { return flight(curve, thrown, degrees); });
      column.second = best_of(curve, thrown, result.angles, column.first);
      return column;
    });
  });
  SideBySide<Column> columns(std::move(jobs), cores);
  result.figures.assign(result.angles.size(), {});
  for (std::size_t c = 0; c < result.curves.size(); ++c) {
    const Column column = columns.take(c);
    for (std::size_t i = 0; i < result.angles.size(); ++i) {
      result.figures[i].push_back(column.first[i]);
    }
    result.best.push_back(column.second);
  }
  return result;
}

}  // namespace angles
