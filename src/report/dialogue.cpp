/*
 * Reads a fixed series of numbers, from a token stream in `ask_all` or from command-line arguments
 * in `answer_all`, and judges both with `judge` so that they accept the same answers. Each loop
 * remembers the question of the last answer that had no unit, and skips one following token if it
 * is that unit. A refusal makes `ask_all` repeat the question, whereas `answer_all` stops at the
 * first fault. The count of refusals in a row lives in the `Console`, so it carries over between
 * calls of `ask_all`.
 */
#include "dialogue.h"

#include <cmath>

#include "answer_unit.h"
#include "catalogue.h"
#include "report.h"
#include "template_fill.h"

namespace dialogue {

// The checks run from the form of the token to its meaning, and the first that fails supplies the
// refusal. Exactly one of value and refusal is filled in.
Verdict judge(const Question& question, input::TokenReader::Status status, std::string_view token,
              quoting::Source source) {
  if (status == input::TokenReader::Status::kTooLong) {
    return {.value = std::nullopt,
            .refusal = report::token_too_long(question.about, question.example)};
  }
  const std::optional<double> value =
      input::parse_number(answer_unit::without_unit(token, question.units));
  if (!value) {
    return {.value = std::nullopt,
            .refusal = report::not_a_number(token, source, question.about, question.example)};
  }
  // Has to precede the sign check: every comparison with NaN is false, so it would otherwise be
  // refused as not positive, or accepted where zero is allowed.
  if (std::isnan(*value)) {
    // No table means anything with it, whichever quantity it is.
    return {.value = std::nullopt,
            .refusal = report::not_a_value(token, source, question.about, question.example)};
  }
  if (std::isinf(*value)) {
    // Nor with an infinity, typed as one or beyond the largest number.
    return {.value = std::nullopt,
            .refusal = report::infinite_value(token, source, question.about, question.example)};
  }
  // Comes before the sign check so that a question with its own explanation for zero gives that
  // one. Negative zero compares equal to zero and is caught too.
  if (!question.why_zero.empty() && *value == 0) {
    return {.value = std::nullopt, .refusal = std::string(question.why_zero)};
  }
  if (question.positive && (question.may_be_zero ? *value < 0 : !(*value > 0))) {
    return {.value = std::nullopt,
            .refusal = report::not_positive(token, source, question.about, question.may_be_zero)};
  }
  return {.value = value, .refusal = {}};
}

bool is_unit_of(const Question& question, std::string_view token) {
  return answer_unit::is_unit(token, question.units);
}

namespace {

// Whether the answer's token carried its unit, so that a unit after it is
// not the answer's.
bool carries_unit(const Question& question, std::string_view token) {
  // Compares lengths: "45°" gets shorter when its unit is stripped, "45" does not.
  return answer_unit::without_unit(token, question.units).size() != token.size();
}

}  // namespace

std::optional<std::vector<double>> ask_all(Console& dialogue, std::span<const Question> questions,
                                           int most_refusals, Say say) {
  input::TokenReader& reader = dialogue.reader;
  std::vector<double> values;
  const Question* unit_may_follow = nullptr;  // the last answer's question, when it had no unit
  for (const Question& question : questions) {
    for (bool asked = false;;) {
      // The prompt is printed once per attempt. Skipping a unit goes round the loop without
      // printing it again.
      if (!asked) say(console::Stream::kOut, question.prompt);
      asked = true;
      const input::TokenReader::Status status = reader.next();
      // Nothing is returned here either, but `given_up` stays unset, which lets the caller tell an
      // ended input from an abandoned one.
      if (status == input::TokenReader::Status::kEnd) return std::nullopt;
      // For the input "20 м/с 45" the answer 20 sets the pointer, this test consumes the unit, and
      // 45 is judged as the next answer.
      if (status == input::TokenReader::Status::kToken && unit_may_follow != nullptr &&
          is_unit_of(*unit_may_follow, reader.token())) {
        unit_may_follow = nullptr;  // the unit of the answer before: read on, unasked
        continue;
      }
      // A unit is accepted directly after its answer and nowhere later, so any other token ends
      // the chance.
      unit_may_follow = nullptr;
      const quoting::Source source =
          reader.marked_utf8() ? quoting::Source::kUtf8 : console::typed_encoding();
      const Verdict verdict = judge(question, status, reader.token(), source);
      if (verdict.value) {
        dialogue.refusals_in_a_row = 0;
        values.push_back(*verdict.value);
        if (!carries_unit(question, reader.token())) unit_may_follow = &question;
        break;
      }
      say(console::Stream::kErr, verdict.refusal);
      // The refusal has been said before this test, so the last one is shown too. Typed input
      // short-circuits and is not counted; with a limit of 3, the third refusal in a row ends the
      // dialogue.
      if (!dialogue.typed && ++dialogue.refusals_in_a_row >= most_refusals) {
        dialogue.given_up = true;
        return std::nullopt;
      }
      asked = false;
    }
  }
  return values;
}

FromArguments answer_all(std::span<const std::string> arguments,
                         std::span<const Question> questions, std::string_view program) {
  FromArguments answers;
  std::size_t next = 0;
  const Question* unit_may_follow = nullptr;
  for (const Question& question : questions) {
    if (next < arguments.size() && unit_may_follow != nullptr &&
        is_unit_of(*unit_may_follow, arguments[next])) {
      ++next;
    }
    // The count reported is of accepted answers, not of arguments, so separate units do not
    // inflate it.
    if (next == arguments.size()) {
      answers.fault = template_fill::fill(texts::kTooFewNumbers,
                                          {{"about", question.about},
                                           {"given", std::to_string(answers.values.size())},
                                           {"needed", std::to_string(questions.size())},
                                           {"program", program}});
      return answers;
    }
    const std::string& token = arguments[next++];
    const input::TokenReader::Status status = token.size() > input::kMaxTokenLength
                                                  ? input::TokenReader::Status::kTooLong
                                                  : input::TokenReader::Status::kToken;
    const Verdict verdict = judge(question, status, token, quoting::Source::kUtf8);
    if (!verdict.value) {
      // Answers accepted earlier stay in `values`, so the caller must look at `fault` before using
      // them.
      answers.fault = verdict.refusal;
      return answers;
    }
    answers.values.push_back(*verdict.value);
    unit_may_follow = carries_unit(question, token) ? nullptr : &question;
  }
  // The last answer may be followed by its unit as well. Without this step that unit would be
  // reported as a surplus argument.
  if (next < arguments.size() && unit_may_follow != nullptr &&
      is_unit_of(*unit_may_follow, arguments[next])) {
    ++next;
  }
  if (next < arguments.size()) {
    answers.fault = report::refused_argument(program, arguments[next], quoting::Source::kUtf8);
  }
  return answers;
}

}  // namespace dialogue
