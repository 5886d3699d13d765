/*
 * Computes the table a throw should give, or the one it would give with a student's particular
 * choice or mistake, and feeds it row by row into a sink. `tabulate` first alters the inputs as
 * the variant asks, then picks a closed form or a stepping scheme. `run` drives that motion
 * through trajectory::run_table, with VariantRows between the frame and the sink, and the number
 * of rows written comes back up the same path.
 */
#include "expected_table.h"

#include <cmath>
#include <utility>

#include "trajectory_table.h"

namespace check {
namespace {

using trajectory::Acceleration;
using trajectory::Position;

constexpr double PI = 3.141592653589793;  // as the dialogue turns the angle

// The frame's points into the sink as the variant writes them: the clock,
// the landing test, the columns, the limit.
class VariantRows {
 public:
  VariantRows(const Variant& variant, double dt, RowSink& sink, std::uint64_t max_rows)
      : variant_(variant), dt_(dt), sink_(sink), max_rows_(max_rows) {}

  // False ends the run. kBelowTolerance and kPastGround add no test and leave the landing to the
  // frame; the others stop before the offending row is written.
  bool row(double t, double x, double y) {
    switch (variant_.landing) {
      case Landing::kBelowTolerance:
      case Landing::kPastGround:
        break;
      case Landing::kAboveGround:
        // The launch row has y = 0 and would fail this test at once, so the first row is let
        // through.
        if (rows_ > 0 && !(y > 0)) return stop();
        break;
      case Landing::kNotBelowGround:
        // Written as a negation so that a NaN height stops the run too; `y < 0` would let it
        // through.
        if (!(y >= 0)) return stop();
        break;
      case Landing::kNoLaunchRow:
        if (!(y > 0)) return stop();
        break;
    }
    return take(t, x, y);
  }

  // The point the frame did not pass on, where the variant writes it too.
  void after(const trajectory::RunEnd& end) {
    // `stopped_` is set when the row limit, the sink or a landing test ended the run, and then no
    // further row may be written.
    if (variant_.landing == Landing::kPastGround && !stopped_ &&
        end.stop == trajectory::Stop::kLanded) {
      (void)take(end.below.t, end.below.x, end.below.y);
    }
  }

  [[nodiscard]] std::uint64_t rows() const { return rows_; }

 private:
  bool stop() {
    stopped_ = true;
    return false;
  }

  bool take(double t, double x, double y) {
    if (rows_ >= max_rows_) return stop();
    // `rows_` is still the index of this row, as it is raised only afterwards. Multiplying avoids
    // the rounding a running sum gathers: ten additions of 0.1 give 0.9999999999999999, while 10 *
    // 0.1 gives 1.
    const double shown_t =
        variant_.clock == Clock::kStepCount ? static_cast<double>(rows_) * dt_ : t;
    ++rows_;
    const bool go_on =
        variant_.columns_swapped ? sink_.row(shown_t, y, x) : sink_.row(shown_t, x, y);
    return go_on ? true : stop();
  }

  // The variant and the sink are held by reference and must outlive this object.
  const Variant& variant_;
  double dt_;
  RowSink& sink_;
  std::uint64_t max_rows_;
  std::uint64_t rows_ = 0;
  bool stopped_ = false;
};

// A closed form evaluated at n*dt rather than on the running sum: a
// stepper, for the frame.
template <trajectory::ClosedForm Model>
class CountedSteps {
 public:
  CountedSteps(Model model, double step) : model_(std::move(model)), dt_(step) {}
  [[nodiscard]] double dt() const { return dt_; }
  Position step() {
    // Raised first, so the first call gives the point at 1 * dt; the launch point is not made
    // here.
    ++n_;
    return model_.at(static_cast<double>(n_) * dt_);
  }

 private:
  Model model_;
  double dt_;
  std::uint64_t n_ = 0;
};

// The schemes a student may use in place of position Verlet, for any of
// the program's forces; the velocity is a state of its own, and the speed
// the force reads is that of the velocity.
template <trajectory::Force F>
class OtherScheme {
 public:
  OtherScheme(F force, Scheme scheme, double speed, double angle, double step)
      : force_(force),
        scheme_(scheme),
        dt_(step),
        vx_(std::cos(angle) * speed),
        vy_(std::sin(angle) * speed) {}

  [[nodiscard]] double dt() const { return dt_; }

  Position step() {
    const double h = dt_;
    const Acceleration a = acceleration();
    switch (scheme_) {
      case Scheme::kEuler:
        // The position moves with the old velocity, so it has to come before the velocity changes.
        // From vy = 10 with a.y = -10 and h = 0.1, y grows by 1 and vy becomes 9.
        x_ = x_ + vx_ * h;
        y_ = y_ + vy_ * h;
        vx_ = vx_ + a.x * h;
        vy_ = vy_ + a.y * h;
        break;
      case Scheme::kEulerCromer:
        // The same updates in the other order: vy falls to 9 first, and y then grows by 0.9.
        vx_ = vx_ + a.x * h;
        vy_ = vy_ + a.y * h;
        x_ = x_ + vx_ * h;
        y_ = y_ + vy_ * h;
        break;
      case Scheme::kPositionVerlet:  // not made here
      case Scheme::kVelocityVerlet: {
        // Half of the velocity change, the move, then the other half with the acceleration read
        // anew. In the same example vy goes to 9.5 and y grows by 0.95; under a constant
        // acceleration vy ends at 9.
        vx_ = vx_ + a.x * h / 2;
        vy_ = vy_ + a.y * h / 2;
        x_ = x_ + vx_ * h;
        y_ = y_ + vy_ * h;
        const Acceleration next = acceleration();
        vx_ = vx_ + next.x * h / 2;
        vy_ = vy_ + next.y * h / 2;
        break;
      }
    }
    t_ = t_ + h;
    return {x_, y_};
  }

 private:
  [[nodiscard]] Acceleration acceleration() const {
    return force_.acceleration({x_, y_}, {vx_, vy_, std::sqrt(vx_ * vx_ + vy_ * vy_)}, t_);
  }

  F force_;
  Scheme scheme_;
  double dt_;
  double t_ = 0;
  double x_ = 0, y_ = 0;
  double vx_, vy_;
};

template <class Motion>
std::uint64_t run(Motion motion, const Variant& variant, double dt, RowSink& sink,
                  std::uint64_t max_rows) {
  VariantRows rows(variant, dt, sink, max_rows);
  const trajectory::RunEnd end = trajectory::run_table(motion, rows);
  // Needs the end of the run, so it follows run_table; the count is read after it to include the
  // row it may add.
  rows.after(end);
  return rows.rows();
}

template <trajectory::ClosedForm Model>
std::uint64_t run_closed(const Model& model, const Variant& variant, double dt, RowSink& sink,
                         std::uint64_t max_rows) {
  // For a closed form the step count changes the point itself as well as the time shown. In the
  // steppers it changes the time shown alone.
  if (variant.clock == Clock::kStepCount) {
    return run(CountedSteps<Model>(model, dt), variant, dt, sink, max_rows);
  }
  return run(trajectory::Sampled<Model>{model, dt}, variant, dt, sink, max_rows);
}

template <trajectory::Force F>
std::uint64_t run_stepper(F force, const trajectory::Inputs& in, const Variant& variant,
                          RowSink& sink, std::uint64_t max_rows) {
  // These schemes carry a velocity of their own and need no point before the launch, so
  // `variant.start` is not read for them.
  if (variant.scheme != Scheme::kPositionVerlet) {
    return run(OtherScheme<F>(force, variant.scheme, in.speed, in.angle, in.dt), variant, in.dt,
               sink, max_rows);
  }
  if (variant.start == Start::kLaunchLine) {
    return run(trajectory::Verlet<F>(force, in.speed, in.angle, in.dt), variant, in.dt, sink,
               max_rows);
  }
  // A previous point equal to the launch point means no motion between the two, as if the body
  // began at rest.
  Position before{0, 0};
  if (variant.start == Start::kWithForce) {
    const double vx = std::cos(in.angle) * in.speed;
    const double vy = std::sin(in.angle) * in.speed;
    const Acceleration a = force.acceleration({0, 0}, {vx, vy, in.speed}, 0);
    // The place one step before the launch, -v*dt + a*dt*dt/2: with vy = 10, a.y = -9.8 and dt =
    // 0.1 the height is -1 - 0.049 = -1.049.
    before = {-vx * in.dt + a.x * in.dt * in.dt / 2, -vy * in.dt + a.y * in.dt * in.dt / 2};
  }
  return run(trajectory::Verlet<F>(force, in.speed, in.angle, in.dt, before), variant, in.dt, sink,
             max_rows);
}

}  // namespace

// Dividing before multiplying matters, as the order can change the last bits of the angle: 45
// degrees become 0.25 * PI, about 0.7854.
trajectory::Inputs inputs_of(const Throw& a_throw) {
  return {.mass = a_throw.mass,
          .speed = a_throw.speed,
          .angle = a_throw.degrees / 180 * PI,
          .kLinear = a_throw.k_linear,
          .kQuadratic = a_throw.k_quadratic,
          .dt = a_throw.dt};
}

// Accepts the pairs `tabulate` has a motion for, and the two must be kept in step: for another
// pair `tabulate` writes nothing and returns 0.
bool can_tabulate(const trajectory::Problem& problem) {
  using trajectory::Drag;
  using trajectory::Method;
  if (problem.method == Method::kVerlet) return problem.drag != Drag::kNone;
  return problem.drag == Drag::kNone || problem.drag == Drag::kLinear;
}

std::uint64_t tabulate(const trajectory::Problem& problem, const Throw& a_throw,
                       const Variant& variant, RowSink& sink, std::uint64_t max_rows) {
  using trajectory::Drag;
  using trajectory::Method;
  trajectory::Inputs in = inputs_of(a_throw);
  if (variant.degrees_as_radians) in.angle = a_throw.degrees;
  if (variant.coefficients_swapped) std::swap(in.kLinear, in.kQuadratic);
  if (variant.drag_pushes) {
    in.kLinear = -in.kLinear;
    in.kQuadratic = -in.kQuadratic;
  }
  if (variant.k_for_k_per_mass) in.mass = 1;  // k/m is then k itself
  // Read after the changes above, so that a swap or a turned sign is already in k.
  const double k = trajectory::drag_coefficient(problem.drag, in);
  const double gravity = variant.gravity;
  if (problem.method == Method::kClosedForm) {
    if (problem.drag == Drag::kNone) {
      return run_closed(trajectory::FreeFlight(in.speed, in.angle, gravity), variant, in.dt, sink,
                        max_rows);
    }
    if (problem.drag == Drag::kLinear) {
      return run_closed(trajectory::LinearDragExact(in.mass, in.speed, in.angle, k, gravity),
                        variant, in.dt, sink, max_rows);
    }
    return 0;
  }
  switch (problem.drag) {
    case Drag::kLinear:
      return run_stepper(trajectory::LinearDrag{k / in.mass, gravity}, in, variant, sink, max_rows);
    case Drag::kQuadratic:
      return run_stepper(trajectory::QuadraticDrag{k / in.mass, gravity}, in, variant, sink,
                         max_rows);
    case Drag::kNone:
      return 0;
  }
  return 0;
}

}  // namespace check
