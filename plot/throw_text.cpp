/*
 * Turns the numbers of a recovered throw into catalogue sentences. quantity_of picks a quantity,
 * words_of names it, and item words it, giving either the value with its uncertainty or the reason
 * it is unresolved; throw_text joins all five this way. terminal_text first derives speeds from
 * the two k/m values and drops those that do not resolve, while differs_text gives one quantity
 * without its uncertainty. Nothing is stored between calls.
 */
#include "throw_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "flight_analysis.h"
#include "number_text.h"
#include "template_fill.h"
#include "trajectory_models.h"

namespace plot {
namespace {

using template_fill::fill;
using trajectory::kProblems;

struct Words {
  std::string_view name, unit;
};

Words words_of(ThrowQuantity quantity) {
  switch (quantity) {
    case ThrowQuantity::kSpeed:
      return {texts::kThrowSpeed, texts::kUnitSpeed};
    case ThrowQuantity::kAngle:
      return {texts::kThrowAngle, texts::kUnitAngle};
    case ThrowQuantity::kStep:
      return {texts::kThrowStep, texts::kUnitStep};
    case ThrowQuantity::kLinear:
      return {texts::kThrowLinear, texts::kUnitLinear};
    case ThrowQuantity::kQuadratic:
      break;
  }
  return {texts::kThrowQuadratic, texts::kUnitQuadratic};
}

// item calls this for unresolved quantities alone, so kNone merely shares the no-table wording.
// r.problem must be a valid index of kProblems, as it picks the file to name.
std::string why_text(const Recovered& r) {
  const std::string file(kProblems[r.problem].file_name);
  switch (r.why) {
    case Unresolved::kNone:
    case Unresolved::kNoTable:
      break;
    case Unresolved::kTooFewRows:
      return fill(texts::kWhyLaunchOnly, {{"file", file}});
    case Unresolved::kNoLaunch:
      return std::string(texts::kWhyNoLaunch);
    case Unresolved::kNoSolution:
      return fill(texts::kWhyNoSolution, {{"file", file}});
  }
  return fill(texts::kWhyNoTable, {{"file", file}});
}

std::string item(const Recovered& r, Words words) {
  if (!r.resolved())
    return fill(texts::kThrowUnknown, {{"name", words.name}, {"why", why_text(r)}});
  return fill(texts::kThrowValue, {{"name", words.name},
                                   {"value", typed_value(r)},
                                   {"unit", words.unit},
                                   {"uncertainty", uncertainty_text(r.uncertainty)}});
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& one : items) {
    if (!text.empty()) text += texts::kItemSeparator;
    text += one;
  }
  return text;
}

}  // namespace

// The reference points into `recovered`, so it must not outlive the Throw passed in.
const Recovered& quantity_of(const Throw& recovered, ThrowQuantity quantity) {
  switch (quantity) {
    case ThrowQuantity::kSpeed:
      return recovered.speed;
    case ThrowQuantity::kAngle:
      return recovered.angle;
    case ThrowQuantity::kStep:
      return recovered.dt;
    case ThrowQuantity::kLinear:
      return recovered.k1_per_m;
    case ThrowQuantity::kQuadratic:
      break;
  }
  return recovered.k2_per_m;
}

std::string typed_value(const Recovered& r) {
  // 0.00002 ± 0.00003 covers zero and gives "0". So does a default Recovered, with value and
  // uncertainty both 0, which is why callers check resolved() first.
  if (std::fabs(r.value) <= r.uncertainty) return "0";
  return number_text::as_typed(typed_step(r.value, r.uncertainty));
}

std::string uncertainty_text(double uncertainty) {
  // log10 gives no finite power for zero, negatives, NaN or infinity, so these skip the rounding.
  if (!(uncertainty > 0) || !std::isfinite(uncertainty)) return number_text::as_typed(uncertainty);
  const double power = std::pow(10.0, std::floor(std::log10(uncertainty)));
  // 0.000023 has power 0.00001 and ratio 2.3, so digit 3 and the result 0.00003. The factor just
  // below 1 keeps a ratio of 3 that floating point left a hair too high from becoming 4.
  double digit = std::ceil(uncertainty / power * (1 - 1e-12));
  double rounded = digit * power;
  // A ratio of 9.6 is rounded up to 10: 0.000096 becomes 0.0001.
  if (digit >= 10) rounded = 10 * power;
  return number_text::as_typed(typed_step(rounded, rounded * 1e-9));
}

Recovered terminal_speed(const Recovered& k_per_m, bool quadratic) {
  Recovered r = k_per_m;
  if (!k_per_m.resolved()) return r;
  // Past this test beta - d is above zero, which both divisions below need; otherwise the speed
  // would have no upper bound. A NaN fails it too.
  if (!(k_per_m.value > k_per_m.uncertainty)) {
    r.why = Unresolved::kNoSolution;
    return r;
  }
  const double beta = k_per_m.value;
  const double d = k_per_m.uncertainty;
  // The uncertainty is taken towards smaller k/m, where the speed moves farther: for the linear
  // law, 0.5 ± 0.1 gives g/0.4 - g/0.5 = 0.5g, against about 0.33g towards 0.6.
  if (quadratic) {
    r.value = std::sqrt(trajectory::g / beta);
    r.uncertainty = std::sqrt(trajectory::g / (beta - d)) - r.value;
  } else {
    r.value = trajectory::g / beta;
    r.uncertainty = trajectory::g / (beta - d) - r.value;
  }
  return r;
}

std::string throw_text(const Throw& recovered) {
  constexpr std::array kTold = {ThrowQuantity::kSpeed, ThrowQuantity::kAngle, ThrowQuantity::kStep,
                                ThrowQuantity::kLinear, ThrowQuantity::kQuadratic};
  std::vector<std::string> items(kTold.size());
  std::transform(kTold.begin(), kTold.end(), items.begin(), [&recovered](ThrowQuantity q) {
    return item(quantity_of(recovered, q), words_of(q));
  });
  return fill(texts::kThrow, {{"items", joined(items)}});
}

std::string terminal_text(const Throw& recovered) {
  std::vector<std::string> items;
  auto add = [&items](const Recovered& speed, std::string_view sentence) {
    if (!speed.resolved()) return;
    items.push_back(fill(sentence, {{"value", number_text::fixed(speed.value, 3)},
                                    {"uncertainty", uncertainty_text(speed.uncertainty)}}));
  };
  add(terminal_speed(recovered.k1_per_m, false), texts::kTerminalLinear);
  add(terminal_speed(recovered.k2_per_m, true), texts::kTerminalQuadratic);
  if (items.empty()) return {};
  return fill(texts::kTerminal, {{"items", joined(items)}});
}

std::string differs_text(const Throw& recovered, ThrowQuantity quantity) {
  const Words words = words_of(quantity);
  const Recovered& r = quantity_of(recovered, quantity);
  if (!r.resolved()) return item(r, words);
  return fill(texts::kThrowDiffers,
              {{"name", words.name}, {"value", typed_value(r)}, {"unit", words.unit}});
}

}  // namespace plot
