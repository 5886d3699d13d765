// The questions of a throw, as the programs ask them: the prompts users
// know, what each asks for, its units and an answer with its unit.
#pragma once

#include "catalogue.h"
#include "dialogue.h"

namespace throw_questions {

inline constexpr dialogue::Question kMass = {.prompt = texts::kAskMass,
                                             .about = texts::kAboutMass,
                                             .units = texts::kMassUnits,
                                             .example = texts::kMassExample,
                                             .why_zero = texts::kZeroMass};
inline constexpr dialogue::Question kSpeed = {.prompt = texts::kAskSpeed,
                                              .about = texts::kAboutSpeed,
                                              .units = texts::kSpeedUnits,
                                              .example = texts::kSpeedExample};
inline constexpr dialogue::Question kAngle = {.prompt = texts::kAskAngle,
                                              .about = texts::kAboutAngle,
                                              .units = texts::kAngleUnits,
                                              .example = texts::kAngleExample};
inline constexpr dialogue::Question kLinear = {.prompt = texts::kAskLinear,
                                               .about = texts::kAboutLinear,
                                               .units = texts::kLinearUnits,
                                               .example = texts::kLinearExample};
inline constexpr dialogue::Question kQuadratic = {.prompt = texts::kAskQuadratic,
                                                  .about = texts::kAboutQuadratic,
                                                  .units = texts::kQuadraticUnits,
                                                  .example = texts::kQuadraticExample};
inline constexpr dialogue::Question kStep = {.prompt = texts::kAskStep,
                                             .about = texts::kAboutStep,
                                             .units = texts::kStepUnits,
                                             .example = texts::kStepExample,
                                             .why_zero = texts::kZeroStep};

// The question as it is when only values above zero (or, `may_be_zero`,
// not below it) make sense.
constexpr dialogue::Question positive(dialogue::Question question, bool may_be_zero = false) {
  question.positive = true;
  question.may_be_zero = may_be_zero;
  return question;
}

}  // namespace throw_questions
