/*
 * Rebuilds a throw from the tables in a folder: each table that loads becomes a sample,
 * recover_throw works on all of them together, and shortest_within trims each resolved number to a
 * short decimal.
 */
#include "throw_from_tables.h"

#include <cmath>
#include <cstddef>

#include "table_check.h"
#include "throw_recovery.h"
#include "trajectory_problems.h"

namespace check {

double shortest_within(double value, double uncertainty) {
  if (!std::isfinite(value)) return value;
  double scale = 1;
  // For 0.0512 ± 0.0005 the candidates 0, 0.1 and 0.05 are too far off, and 0.051 is taken.
  for (int digits = 0; digits <= 15; ++digits) {
    const double candidate = std::round(value * scale) / scale;
    if (std::fabs(candidate - value) <= uncertainty) return candidate;
    scale *= 10;
  }
  return value;
}

TablesThrow throw_from_tables(const std::filesystem::path& dir) {
  plot::RunSamples samples;
  for (std::size_t i = 0; i < trajectory::kProblems.size(); ++i) {
    const trajectory::Problem& problem = trajectory::kProblems[i];
    const LoadedTable loaded = load_table(dir / std::filesystem::path(problem.file_name), problem);
    // A missing or refused table is skipped and leaves its slot as it was, so the other samples
    // keep their problem's index.
    if (!loaded.table) continue;
    plot::TableSample sample;
    for (const StudentRow& row : loaded.table->rows) sample.add({row.t, row.x, row.y});
    samples[i] = sample;
  }
  const plot::Throw recovered = plot::recover_throw(samples);
  TablesThrow result;
  if (!recovered.speed.resolved() || !recovered.angle.resolved() || !recovered.dt.resolved()) {
    return result;
  }
  const auto told = [](const plot::Recovered& r) {
    return r.resolved() ? shortest_within(r.value, r.uncertainty) : 0.0;
  };
  // An unresolved k becomes 0 below, so these flags alone tell it from a k recovered as 0.
  result.k_linear_told = recovered.k1_per_m.resolved();
  result.k_quadratic_told = recovered.k2_per_m.resolved();
  result.a_throw = Throw{.mass = 1,
                         .speed = told(recovered.speed),
                         .degrees = told(recovered.angle),
                         .k_linear = told(recovered.k1_per_m),
                         .k_quadratic = told(recovered.k2_per_m),
                         .dt = told(recovered.dt)};
  return result;
}

}  // namespace check
