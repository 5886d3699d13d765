#include "trajectory_problems.h"

#include <cmath>
#include <string>

#include "table_format.h"
#include "trajectory_models.h"
#include "trajectory_table.h"

namespace trajectory {
namespace {

template <class Motion>
table::Outcome write_table(int number, Motion motion, table::FileOptions options) {
  const table::TableText& text = table::table_text(number);
  table::TableFile file(std::string(text.file_name), options);
  file.write_title(text.title);
  (void)run_table(motion, file);  // the file knows whether it stopped the loop
  return file.close();
}

}  // namespace

table::Outcome problem1(double speed, double angle, double dt, table::FileOptions options) {
  return write_table(1, Sampled<FreeFlight>{FreeFlight(speed, angle), dt}, options);
}

table::Outcome problem2(double mass, double speed, double angle, double k, double dt,
                        table::FileOptions options) {
  return write_table(2, LinearDragVerlet(mass, speed, angle, k, dt), options);
}

table::Outcome problem3(double mass, double speed, double angle, double k, double dt,
                        table::FileOptions options) {
  return write_table(3, Sampled<LinearDragExact>{LinearDragExact(mass, speed, angle, k), dt},
                     options);
}

table::Outcome problem4(double mass, double speed, double angle, double k, double dt,
                        table::FileOptions options) {
  return write_table(4, QuadraticDragVerlet(mass, speed, angle, k, dt), options);
}

std::optional<double> problem1_rows(double speed, double angle, double dt) {
  const double flight = 2 * speed * std::sin(angle) / g;
  // g*flight^2 is the scale of the heights on the way.  Where it overflows,
  // speed*t*s - g*t*t/2 becomes inf - inf, a NaN that ends the table long
  // before flight/dt rows: counting them would be a false alarm.
  if (!std::isfinite(g * flight * flight)) return std::nullopt;
  return flight / dt;
}

}  // namespace trajectory
