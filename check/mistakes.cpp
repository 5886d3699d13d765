/*
 * Holds a constant table that pairs each mistake with the variant that makes it and a test of
 * which problems it can occur in. The small builders start from a default Variant, which is the
 * program's own way, and change one member, so an entry carries exactly one mistake. Callers see
 * the table through `known_mistakes`.
 */
#include "mistakes.h"

#include <array>

namespace check {
namespace {

using trajectory::Drag;
using trajectory::Method;
using trajectory::Problem;

// For mistakes that do not depend on the problem; it keeps `applies` from being null.
bool any(const Problem& /*problem*/) { return true; }
bool with_drag(const Problem& problem) { return problem.drag != Drag::kNone; }
// Scheme and start mistakes concern only problems solved step by step with Verlet.
bool stepper(const Problem& problem) { return problem.method == Method::kVerlet; }

constexpr Variant with_clock(Clock clock) {
  Variant v;
  v.clock = clock;
  return v;
}
constexpr Variant with_gravity(double gravity) {
  Variant v;
  v.gravity = gravity;
  return v;
}
constexpr Variant with_landing(Landing landing) {
  Variant v;
  v.landing = landing;
  return v;
}
constexpr Variant with_scheme(Scheme scheme) {
  Variant v;
  v.scheme = scheme;
  return v;
}
constexpr Variant with_start(Start start) {
  Variant v;
  v.start = start;
  return v;
}
// The member pointer picks which bool to set, so one builder serves all the yes-or-no mistakes.
constexpr Variant with_flag(bool Variant::*flag) {
  Variant v;
  v.*flag = true;
  return v;
}

// The order of the rows is the order of trying. `to_array` counts them, so a new row needs no size
// changed.
const auto kKnown = std::to_array<KnownMistake>({
    {Mistake::kDegrees, with_flag(&Variant::degrees_as_radians), any},
    {Mistake::kGravity98, with_gravity(9.8), any},
    {Mistake::kGravity981, with_gravity(9.81), any},
    {Mistake::kColumnsSwapped, with_flag(&Variant::columns_swapped), any},
    {Mistake::kCoefficientsSwapped, with_flag(&Variant::coefficients_swapped), with_drag},
    {Mistake::kKForKPerMass, with_flag(&Variant::k_for_k_per_mass), with_drag},
    {Mistake::kDragSign, with_flag(&Variant::drag_pushes), with_drag},
    {Mistake::kEuler, with_scheme(Scheme::kEuler), stepper},
    {Mistake::kEulerCromer, with_scheme(Scheme::kEulerCromer), stepper},
    {Mistake::kVelocityVerlet, with_scheme(Scheme::kVelocityVerlet), stepper},
    {Mistake::kStartAtRest, with_start(Start::kAtRest), stepper},
    {Mistake::kStartWithForce, with_start(Start::kWithForce), stepper},
    {Mistake::kLandingAboveGround, with_landing(Landing::kAboveGround), any},
    {Mistake::kLandingNotBelow, with_landing(Landing::kNotBelowGround), any},
    {Mistake::kLandingNoLaunchRow, with_landing(Landing::kNoLaunchRow), any},
    {Mistake::kLandingPastGround, with_landing(Landing::kPastGround), any},
    {Mistake::kStepCountTime, with_clock(Clock::kStepCount), any},
});

}  // namespace

// The span views a static array, so it stays valid after the call.
std::span<const KnownMistake> known_mistakes() { return kKnown; }

}  // namespace check
