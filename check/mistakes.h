// The mistakes a student's program is known to make, each as the variant
// of the tables it gives: a table that is not the right one is tried
// against each, and a mistake is named only where its table matches the
// student's row for row.
#pragma once

#include <span>

#include "expected_table.h"
#include "trajectory_problems.h"

namespace check {

enum class Mistake {
  kStepCountTime,        // t = n*dt rather than the running sum
  kDegrees,              // the angle not turned into radians
  kGravity98,            // g = 9.8
  kGravity981,           // g = 9.81
  kLandingAboveGround,   // while y > 0 after the launch row
  kLandingNotBelow,      // while y >= 0
  kLandingNoLaunchRow,   // while y > 0 from the start
  kLandingPastGround,    // the first point below the ground written too
  kEuler,                // Euler's method
  kEulerCromer,          // Euler's method, the velocity first
  kVelocityVerlet,       // velocity Verlet
  kStartAtRest,          // the step before the launch at the launch point
  kStartWithForce,       // the step before the launch with the acceleration
  kDragSign,             // the drag pushes
  kCoefficientsSwapped,  // the two coefficients swapped
  kKForKPerMass,         // k used in place of k/m
  kColumnsSwapped,       // x and y swapped
};

struct KnownMistake {
  Mistake mistake = Mistake::kDegrees;
  Variant variant;
  bool (*applies)(const trajectory::Problem& problem) = nullptr;
};

// Every known mistake, in the order they are tried.
std::span<const KnownMistake> known_mistakes();

}  // namespace check
