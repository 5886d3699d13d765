/*
 * Turns a throw and its study into text by filling the catalogue's templates, and leaves the
 * writing to the caller. curve_label() names a curve in the console lines, the help and the CSV
 * heading, while curve_name() gives the longer words for the help and the picture's legend. The
 * help lists the result of curves(), the same list that study() works through, so the two agree.
 */
#include "angles_report.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "ball_drag.h"
#include "catalogue.h"
#include "input_checks.h"
#include "number_text.h"
#include "report.h"
#include "template_fill.h"
#include "trajectory_problems.h"
#include "utf8.h"

namespace angles {
namespace {

using template_fill::fill;

std::string input_value(double value) { return number_text::significant(value, 6); }

// The text, padded with spaces to `width` characters.
std::string padded(std::string_view text, std::size_t width) {
  // The width counts characters, not bytes: a Cyrillic letter takes two bytes in UTF-8, so padding
  // by size() would leave the columns ragged. "Мяч" has 3 characters in 6 bytes, and a width of 5
  // adds two spaces.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++characters) {
    const utf8::Character c = utf8::next(text, i);
    // A length of 0 would keep the loop in place for ever, so one byte is stepped over and counted
    // as a character.
    i += c.length == 0 ? 1 : c.length;
  }
  std::string out(text);
  // Text that is already wide enough is left whole; the test also keeps the unsigned subtraction
  // from wrapping round.
  if (characters < width) out.append(width - characters, ' ');
  return out;
}

std::string_view true_flight_name(trajectory::Drag drag) {
  // Every drag but kLinear gets the quadratic name, so another law with a true flight would need a
  // case of its own here.
  return drag == trajectory::Drag::kLinear ? texts::kTrueLinearFlight : texts::kTrueQuadraticFlight;
}

}  // namespace

std::string curve_label(const Curve& curve) {
  return fill(curve.true_flight ? texts::kCurveTrueFlight : texts::kCurveProblem,
              {{"n", std::to_string(curve.problem->number)}});
}

std::string curve_name(const Curve& curve) {
  if (curve.true_flight) return std::string(true_flight_name(curve.problem->drag));
  return std::string(texts::model_words(curve.problem->number).name);
}

// The mass, speed and drag coefficients are cut to six significant digits, while dt and the step
// go through as_typed().
std::string throw_line(const Throw& thrown, double step) {
  return fill(texts::kAnglesThrow, {{"mass", input_value(thrown.mass)},
                                    {"speed", input_value(thrown.speed)},
                                    {"k1", input_value(thrown.k_linear)},
                                    {"k2", input_value(thrown.k_quadratic)},
                                    {"dt", number_text::as_typed(thrown.dt)},
                                    {"step", number_text::as_typed(step)}});
}

std::string best_lines(const Study& study) {
  std::string lines;
  for (std::size_t c = 0; c < study.curves.size(); ++c) {
    const std::string label = curve_label(study.curves[c]);
    const std::optional<Best>& best = study.best[c];
    if (!best) {
      // A curve without a best still gets its line, so the list accounts for every curve.
      lines += fill(texts::kNoBestRange, {{"curve", label}});
      continue;
    }
    lines += fill(texts::kBestRange, {{"curve", label},
                                      {"range", number_text::fixed(best->figures.range, 3)},
                                      {"angle", number_text::fixed(best->degrees, 2)}});
  }
  return lines;
}

std::string terminal_speed_lines(const Throw& thrown) {
  std::string lines;
  // Each terminal speed is worked out from the mass and the coefficient of its own law alone.
  // Where there is none, a fixed sentence takes the place of the number.
  const std::optional<double> linear =
      trajectory::linear_terminal_speed(thrown.mass, thrown.k_linear);
  lines +=
      linear ? fill(texts::kAnglesTerminalLinear, {{"speed", number_text::significant(*linear, 4)}})
             : std::string(texts::kAnglesNoTerminalLinear);
  const std::optional<double> quadratic =
      trajectory::quadratic_terminal_speed(thrown.mass, thrown.k_quadratic);
  lines += quadratic ? fill(texts::kAnglesTerminalQuadratic,
                            {{"speed", number_text::significant(*quadratic, 4)}})
                     : std::string(texts::kAnglesNoTerminalQuadratic);
  return lines;
}

std::string ball_table() {
  // The name column has the same width of 25 in the heading and in the rows; a change to one needs
  // the other.
  std::string table = fill(texts::kBallHeading, {{"name", padded(texts::kBallName, 25)}});
  for (const trajectory::Ball& ball : trajectory::kBalls) {
    const double k2 = trajectory::quadratic_coefficient(ball.diameter, ball.drag_coefficient);
    const std::optional<double> terminal = trajectory::quadratic_terminal_speed(ball.mass, k2);
    table += fill(texts::kBallRow,
                  {{"name", padded(texts::kBallNames[ball.number], 25)},
                   {"d", padded(number_text::fixed(ball.diameter * 100, 2, true), 6)},
                   {"m", padded(number_text::fixed(ball.mass * 1000, 1, true), 6)},
                   {"cd", padded(number_text::fixed(ball.drag_coefficient, 2, true), 5)},
                   {"k2", padded(number_text::significant(k2, 3), 10)},
                   {"vt", terminal ? number_text::fixed(*terminal, 1) : ""}});
  }
  return table;
}

std::string help() {
  std::string models;
  for (const Curve& curve : curves()) {
    models +=
        fill(texts::kAnglesHelpModel, {{"curve", curve_label(curve)}, {"name", curve_name(curve)}});
  }
  return fill(
      texts::kAnglesHelp,
      {{"models", models},
       {"balls", ball_table()},
       {"statuses", report::status_lines(texts::kAnglesExitStatuses,
                                         std::to_string(trajectory::kMostRefusalsInARow))}});
}

std::string csv(const Study& study) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  constexpr std::string_view kEnd = "\r\n";
  std::string out(kBom);
  out += texts::kCsvAngle;
  for (const Curve& curve : study.curves) {
    const std::string label = curve_label(curve);
    // The order of time, range and apex here must match that of the values in the rows below. With
    // the angle in front, n curves make 1 + 3n columns.
    for (const std::string_view column :
         {texts::kCsvFlightTime, texts::kCsvRange, texts::kCsvApex}) {
      out += ';';
      out += fill(column, {{"curve", label}});
    }
  }
  out += kEnd;
  for (std::size_t i = 0; i < study.angles.size(); ++i) {
    out += number_text::fixed(study.angles[i], 2);
    for (const std::optional<trajectory::FlightFigures>& f : study.figures[i]) {
      for (const double value : {f ? f->time : 0.0, f ? f->range : 0.0, f ? f->apex : 0.0}) {
        // The separator goes out even when there is no flight, so that later curves keep their
        // columns: a missing curve leaves ";;;". The zeros above only fill the list and are never
        // written.
        out += ';';
        if (f) out += number_text::fixed(value, 5);
      }
    }
    out += kEnd;
  }
  return out;
}

}  // namespace angles
