#include "flight_accuracy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "input_checks.h"
#include "table_format.h"

namespace trajectory {
namespace {

// A step of one significant digit: digit * 10^exponent, as the double that
// its decimal text reads as ("2e-3" is what "0,002" is).
struct RoundStep {
  int digit;  // 1 to 9
  int exponent;

  [[nodiscard]] double value() const {
    const std::string text = std::to_string(digit) + "e" + std::to_string(exponent);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }
  [[nodiscard]] RoundStep larger() const {
    return digit == 9 ? RoundStep{1, exponent + 1} : RoundStep{digit + 1, exponent};
  }
  [[nodiscard]] RoundStep smaller() const {
    return digit == 1 ? RoundStep{9, exponent - 1} : RoundStep{digit - 1, exponent};
  }
};

// The round step at or below `step` (positive, finite).
RoundStep round_down(double step) {
  int exponent = static_cast<int>(std::floor(std::log10(step)));
  RoundStep r{std::clamp(static_cast<int>(std::floor(step / std::pow(10.0, exponent))), 1, 9),
              exponent};
  while (r.value() > step) r = r.smaller();
  while (r.larger().value() <= step) r = r.larger();
  return r;
}

// The largest of the figures' relative errors that are compared; infinite
// for a flight that did not land.
double largest_error(const TableFlight& flight, const FlightFigures& truth, bool range_compared) {
  if (flight.end != FlightEnd::kLanded) return std::numeric_limits<double>::infinity();
  double e = std::max(std::fabs(relative_error(flight.figures.time, truth.time)),
                      std::fabs(relative_error(flight.figures.apex, truth.apex)));
  if (range_compared) e = std::max(e, std::fabs(relative_error(flight.figures.range, truth.range)));
  return std::isnan(e) ? std::numeric_limits<double>::infinity() : e;
}

}  // namespace

std::optional<Accuracy> check_accuracy(const Problem& p, const Inputs& in,
                                       const TableFlight& flight, std::uint64_t max_points) {
  const DragLaw* const law = drag_law(p.drag);
  if (p.method != Method::kVerlet || law == nullptr || flight.end == FlightEnd::kUnfinished) {
    return std::nullopt;
  }
  if (!flies(in) || !(in.mass > 0) || !(in.dt > 0) || !std::isfinite(in.dt)) return std::nullopt;
  const double k = drag_coefficient(p.drag, in);
  const std::optional<FlightFigures> truth = law->true_flight(k / in.mass, in.speed, in.angle);
  if (!truth || !(truth->time > 0) || !(truth->apex > 0)) {
    // The air that pushes so hard that the true body never lands: said.
    if (!(k < 0) || !std::isfinite(k)) return std::nullopt;
    Accuracy unchecked;
    unchecked.problem = p.number;
    unchecked.dt = in.dt;
    unchecked.unchecked = true;
    return unchecked;
  }
  // A throw within a fraction of a degree of the vertical lands next to
  // where it started: its range is no yardstick.
  const bool range_compared = std::fabs(truth->range) >= 1e-3 * truth->apex;
  const double error = largest_error(flight, *truth, range_compared);
  if (error <= kTolerance) return std::nullopt;

  Accuracy accuracy{.problem = p.number,
                    .dt = in.dt,
                    .launch_only = flight.end == FlightEnd::kLaunchOnly,
                    .table = flight.figures,
                    .truth = *truth,
                    .range_compared = range_compared};

  // The error of the scheme falls in proportion to the step: the first
  // trial is the step that would just do by that rule, with a margin, then
  // the round steps above it while they do, or below it until one does.
  // Steps whose table would not fit its file are no advice.
  int trials = 0;
  const auto error_at = [&](double step) {
    ++trials;
    Inputs at = in;
    at.dt = step;
    return largest_error(fly(p, at, max_points), *truth, range_compared);
  };
  const auto fits = [&](double step) {
    return step >= kSmallestStep && truth->time / step < static_cast<double>(max_points) - 2;
  };
  const double first =
      std::isfinite(error) ? in.dt * (kTolerance / error) * 0.8 : truth->time / 100;
  RoundStep step = round_down(std::min(first, in.dt / 2));
  while (trials < kMostTrials && fits(step.value())) {
    const double e = error_at(step.value());
    if (e <= kTolerance) {
      // Up while the larger steps do too, below the step entered.
      for (RoundStep up = step.larger(); trials < kMostTrials && up.value() < in.dt;
           up = up.larger()) {
        if (error_at(up.value()) > kTolerance) break;
        step = up;
      }
      accuracy.better_dt = step.value();
      return accuracy;
    }
    const double next =
        std::isfinite(e) ? step.value() * (kTolerance / e) * 0.8 : step.value() / 10;
    const RoundStep lower = round_down(next);
    step = lower.value() < step.value() ? lower : step.smaller();
  }
  return accuracy;  // no step within the file's size does
}

}  // namespace trajectory
