#include "throw_recovery.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "flight_analysis.h"
#include "table_stream.h"
#include "trajectory_models.h"

namespace plot {
namespace {

using trajectory::Drag;
using trajectory::kProblems;
using trajectory::Method;
using trajectory::Position;

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// How far the number a row prints may be from the double it was made of:
// half the fifth decimal, and the double's own last bits.
double rounding(double printed) { return 0.5e-5 + std::fabs(printed) * 1e-15; }

bool finite(const Row& row) {
  return std::isfinite(row.t) && std::isfinite(row.x) && std::isfinite(row.y);
}

Recovered unresolved(Unresolved why, std::size_t problem) {
  Recovered r;
  r.why = why;
  r.problem = problem;
  return r;
}

// The first problem of this drag law and method, as kProblems orders them.
std::optional<std::size_t> find_problem(Drag drag, Method method) {
  for (std::size_t i = 0; i < kProblems.size(); ++i) {
    if (kProblems[i].drag == drag && kProblems[i].method == method) return i;
  }
  return std::nullopt;
}

// The launch as the drag-free table tells it, angle in radians, with the
// uncertainties.
struct Launch {
  double speed = 0, angle = 0, dt = 0;
  double d_speed = 0, d_angle = 0, d_dt = 0;
};

// The step: the last row's time over its index.  The times are running
// sums of dt, each addition off by up to half the last bit of the sum.
Recovered step_of(const TableSample& table, std::size_t problem) {
  if (table.rows() < 2) return unresolved(Unresolved::kTooFewRows, problem);
  const auto n = static_cast<double>(table.rows() - 1);
  const double t = table.last().t;
  const double dt = t / n;
  if (!(dt > 0)) return unresolved(Unresolved::kNoSolution, problem);
  Recovered r;
  r.value = dt;
  r.uncertainty = (rounding(t) + n * std::fabs(t) * 1.2e-16) / n;
  r.why = Unresolved::kNone;
  r.problem = problem;
  return r;
}

// The launch velocity of the drag-free closed form x = vx*t,
// y = vy*t - g*t^2/2 through the last row.
struct Velocity0 {
  double vx, vy;
};
Velocity0 launch_velocity(double t, double x, double y) {
  return {x / t, y / t + trajectory::g * t / 2};
}

// The speed and the angle (degrees) from the drag-free table, their
// uncertainty from the corners of the last row's rounding.
void speed_and_angle(const TableSample& table, std::size_t problem, Throw& out) {
  out.speed = unresolved(Unresolved::kTooFewRows, problem);
  out.angle = out.speed;
  if (table.rows() < 2) return;
  const Row& row = table.last();
  if (!(row.t > 0)) {
    out.speed.why = out.angle.why = Unresolved::kNoSolution;
    return;
  }
  const Velocity0 v = launch_velocity(row.t, row.x, row.y);
  const double speed = std::hypot(v.vx, v.vy);
  const double angle = std::atan2(v.vy, v.vx);
  double d_speed = 0;
  double d_angle = 0;
  const double dt = rounding(row.t);
  const double dx = rounding(row.x);
  const double dy = rounding(row.y);
  for (int corner = 0; corner < 8; ++corner) {
    const double t = row.t + ((corner & 1) != 0 ? dt : -dt);
    const double x = row.x + ((corner & 2) != 0 ? dx : -dx);
    const double y = row.y + ((corner & 4) != 0 ? dy : -dy);
    const Velocity0 c = launch_velocity(t, x, y);
    d_speed = std::max(d_speed, std::fabs(std::hypot(c.vx, c.vy) - speed));
    d_angle = std::max(d_angle, std::fabs(std::atan2(c.vy, c.vx) - angle));
  }
  if (!std::isfinite(speed) || !std::isfinite(d_speed) || !std::isfinite(d_angle)) {
    out.speed.why = out.angle.why = Unresolved::kNoSolution;
    return;
  }
  out.speed.value = speed;
  out.speed.uncertainty = d_speed;
  out.speed.why = Unresolved::kNone;
  out.angle.value = angle * kDegreesPerRadian;
  out.angle.uncertainty = d_angle * kDegreesPerRadian;
  out.angle.why = Unresolved::kNone;
}

// A model's position at a row for k/m `beta`: a closed form at time t, a
// Verlet table after `steps` steps of dt, by the same arithmetic as the
// tables'.  NaN where it has none or it is not finite.
struct Model {
  Drag drag;
  Method method;
};

Position model_at(const Model& model, double beta, double speed, double angle, double dt, double t,
                  std::uint64_t steps) {
  constexpr Position kNone{NAN, NAN};
  if (model.method == Method::kClosedForm) {
    if (model.drag != Drag::kLinear) return kNone;
    // Unit mass: k/m is k itself.
    return trajectory::LinearDragExact(1.0, speed, angle, beta).at(t);
  }
  auto run = [&](auto force) {
    trajectory::Verlet<decltype(force)> verlet(force, speed, angle, dt);
    Position p{0, 0};
    for (std::uint64_t i = 0; i < steps; ++i) {
      p = verlet.step();
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return kNone;
    }
    return p;
  };
  switch (model.drag) {
    case Drag::kLinear:
      return run(trajectory::LinearDrag{beta});
    case Drag::kQuadratic:
      return run(trajectory::QuadraticDrag{beta});
    case Drag::kNone:
      break;
  }
  return kNone;
}

// The root of f near b0 and b1, by secant steps kept within a bracket once
// one is found (halved where f is not finite there), to where |f| is
// within `close`; none where they do not settle.
template <class F>
std::optional<double> find_root(const F& f, double b0, double b1, double close) {
  double f0 = f(b0);
  if (!std::isfinite(f0)) return std::nullopt;
  if (std::fabs(f0) <= close) return b0;
  double f1 = f(b1);
  if (!std::isfinite(f1)) return std::nullopt;
  bool bracketed = false;
  double lo = 0, f_lo = 0, hi = 0;
  if ((f0 < 0) != (f1 < 0)) {
    bracketed = true;
    lo = b0;
    f_lo = f0;
    hi = b1;
  }
  const double scale = std::fabs(b1 - b0);
  for (int step = 0; step < 200; ++step) {
    if (std::fabs(f1) <= close) return b1;
    double next = f1 != f0 ? b1 - f1 * (b1 - b0) / (f1 - f0) : NAN;
    if (bracketed && !(next > std::min(lo, hi) && next < std::max(lo, hi))) next = (lo + hi) / 2;
    if (!std::isfinite(next)) return std::nullopt;
    double f_next = f(next);
    for (int halving = 0; !std::isfinite(f_next) && halving < 60; ++halving) {
      next = (next + b1) / 2;
      f_next = f(next);
    }
    if (!std::isfinite(f_next)) return std::nullopt;
    if (bracketed) {
      if ((f_next < 0) == (f_lo < 0)) {
        lo = next;
        f_lo = f_next;
      } else {
        hi = next;
      }
    } else if ((f_next < 0) != (f1 < 0)) {
      bracketed = true;
      lo = b1;
      f_lo = f1;
      hi = next;
    }
    const double moved = std::fabs(next - b1);
    b0 = b1;
    f0 = f1;
    b1 = next;
    f1 = f_next;
    const double tolerance = 1e-14 * std::max(std::fabs(b1), scale);
    if (moved <= tolerance || (bracketed && std::fabs(hi - lo) <= tolerance)) return b1;
  }
  return std::nullopt;
}

// k/m of the model from one row, by one coordinate (0: x, 1: y), with its
// uncertainty: the row's rounding and the launch's uncertainties, each
// through its effect on that coordinate over the effect of k/m.
std::optional<Recovered> fit_coordinate(const Model& model, const Launch& launch, const Row& row,
                                        std::uint64_t steps, int coordinate) {
  const double target = coordinate == 0 ? row.x : row.y;
  auto at = [&](double beta, double speed, double angle, double dt, double t) {
    const Position p = model_at(model, beta, speed, angle, dt, t, steps);
    return coordinate == 0 ? p.x : p.y;
  };
  auto residual = [&](double beta) {
    return at(beta, launch.speed, launch.angle, launch.dt, row.t) - target;
  };
  // A k/m that moves the row by little: a thousandth of the flight's
  // own scale of drag.
  const double small =
      1e-3 / (row.t * (model.drag == Drag::kQuadratic ? std::max(launch.speed, 1e-3) : 1.0));
  if (!std::isfinite(small)) return std::nullopt;
  // Far closer than the rows' rounding: what is left moves k/m by nothing
  // that the uncertainty does not hold a thousand times over.
  const std::optional<double> beta = find_root(residual, 0.0, small, 1e-3 * rounding(target));
  if (!beta) return std::nullopt;

  // Central differences, each over the uncertainty it stands for.
  auto slope = [](auto&& f, double at_value, double h) {
    return (f(at_value + h) - f(at_value - h)) / (2 * h);
  };
  const double h_beta = std::max(std::fabs(*beta) * 1e-6, small * 1e-3);
  const double by_beta = slope(residual, *beta, h_beta);
  const double by_speed =
      slope([&](double s) { return at(*beta, s, launch.angle, launch.dt, row.t); }, launch.speed,
            std::max(launch.d_speed, 1e-9 * launch.speed));
  const double by_angle =
      slope([&](double a) { return at(*beta, launch.speed, a, launch.dt, row.t); }, launch.angle,
            std::max(launch.d_angle, 1e-12));
  double moved = rounding(target) + std::fabs(by_speed) * launch.d_speed +
                 std::fabs(by_angle) * launch.d_angle;
  if (model.method == Method::kVerlet) {
    const double by_dt =
        slope([&](double d) { return at(*beta, launch.speed, launch.angle, d, row.t); }, launch.dt,
              std::max(launch.d_dt, 1e-9 * launch.dt));
    moved += std::fabs(by_dt) * launch.d_dt;
  } else {
    const double by_t =
        slope([&](double t) { return at(*beta, launch.speed, launch.angle, launch.dt, t); }, row.t,
              rounding(row.t));
    moved += std::fabs(by_t) * rounding(row.t);
  }
  const double uncertainty = moved / std::fabs(by_beta);
  if (!std::isfinite(uncertainty)) return std::nullopt;
  Recovered r;
  r.value = *beta;
  r.uncertainty = uncertainty;
  r.why = Unresolved::kNone;
  return r;
}

// k/m of the problem's drag law from its table: by whichever coordinate
// tells it more closely.
Recovered fit_drag(std::size_t problem, const TableSample& table, const Launch& launch) {
  const Model model{kProblems[problem].drag, kProblems[problem].method};
  if (table.rows() < 2) return unresolved(Unresolved::kTooFewRows, problem);
  const bool verlet = model.method == Method::kVerlet;
  const Row& row = verlet ? table.far() : table.last();
  const std::uint64_t steps = verlet ? table.far_index() : 0;
  std::optional<Recovered> best;
  for (int coordinate = 0; coordinate < 2; ++coordinate) {
    const std::optional<Recovered> fit = fit_coordinate(model, launch, row, steps, coordinate);
    if (fit && (!best || fit->uncertainty < best->uncertainty)) best = fit;
  }
  if (!best) return unresolved(Unresolved::kNoSolution, problem);
  best->problem = problem;
  return *best;
}

// k/m of a drag law: from its closed-form table where that tells it, else
// from its Verlet table.
Recovered drag_of(Drag drag, const RunSamples& tables, const std::optional<Launch>& launch) {
  std::optional<Recovered> first;
  for (const Method method : {Method::kClosedForm, Method::kVerlet}) {
    const std::optional<std::size_t> problem = find_problem(drag, method);
    if (!problem) continue;
    Recovered r = unresolved(Unresolved::kNoTable, *problem);
    if (!tables[*problem]) {
      // No table.
    } else if (!launch) {
      r.why = Unresolved::kNoLaunch;
    } else {
      r = fit_drag(*problem, *tables[*problem], *launch);
    }
    if (r.resolved()) return r;
    if (!first) first = r;
  }
  return first ? *first : unresolved(Unresolved::kNoTable, 0);
}

}  // namespace

void TableSample::add(const Row& row) {
  if (stopped_) return;
  if (!finite(row)) {
    stopped_ = true;
    return;
  }
  if (rows_ == kFarRow) far_ = row;
  last_ = row;
  ++rows_;
}

Throw recover_throw(const RunSamples& tables) {
  Throw out;
  const std::optional<std::size_t> free = find_problem(Drag::kNone, Method::kClosedForm);
  std::optional<Launch> launch;
  if (free) {
    out.speed = out.angle = out.dt = unresolved(Unresolved::kNoTable, *free);
    if (tables[*free]) {
      const TableSample& table = *tables[*free];
      out.dt = step_of(table, *free);
      speed_and_angle(table, *free, out);
      if (out.dt.resolved() && out.speed.resolved()) {
        launch = Launch{.speed = out.speed.value,
                        .angle = out.angle.value / kDegreesPerRadian,
                        .dt = out.dt.value,
                        .d_speed = out.speed.uncertainty,
                        .d_angle = out.angle.uncertainty / kDegreesPerRadian,
                        .d_dt = out.dt.uncertainty};
      }
    }
  }
  out.k1_per_m = drag_of(Drag::kLinear, tables, launch);
  out.k2_per_m = drag_of(Drag::kQuadratic, tables, launch);
  return out;
}

std::optional<TableSample> sample_table(const trajectory::Problem& problem,
                                        const std::filesystem::path& path) {
  const OpenTable file(path);
  if (file.file() == nullptr) return std::nullopt;
  TableReader reader(file.file(), problem.title);
  TableSample sample;
  TableReader::Status status = reader.next();
  for (; status == TableReader::Status::kRow; status = reader.next()) sample.add(reader.row());
  if (status != TableReader::Status::kEnd) return std::nullopt;
  return sample;
}

Throw recover_throw(const std::filesystem::path& dir) {
  RunSamples tables;
  for (std::size_t i = 0; i < kProblems.size(); ++i) {
    tables[i] = sample_table(kProblems[i], dir / std::filesystem::path(kProblems[i].file_name));
  }
  return recover_throw(tables);
}

}  // namespace plot
