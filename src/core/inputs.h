// The six numbers of the dialogue, one value for the whole run.
#pragma once

namespace trajectory {

struct Inputs {
  double mass;        // kg
  double speed;       // launch speed, m/s
  double angle;       // launch angle above the horizon, radians
  double kLinear;     // coefficient of the linear drag law, kg/s
  double kQuadratic;  // coefficient of the quadratic drag law, kg/m
  double dt;          // time step, s
};

}  // namespace trajectory
