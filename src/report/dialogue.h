// The numbers a program asks for: each question on the console in turn, or
// all of them from the command line's arguments, read by the same rules.
// An answer may carry its question's unit ("20 м/с", "45°", "0,01 с"),
// attached or as the next token; a refused answer names its question.  The
// dialogue says what it has to through `say`, the program's console.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "number_input.h"
#include "quoting.h"

namespace dialogue {

struct Question {
  std::string_view prompt;                  // the question itself, with its line break
  std::string_view about;                   // what it asks for, named in a refusal
  std::span<const std::string_view> units;  // those its answer may carry
  std::string_view example;                 // an answer with its unit, in a refusal
  std::string_view why_zero = {};           // why zero is refused; empty: it is not
  // Whether what is not above zero (or, for may_be_zero, what is below it)
  // is refused; the refusal names the question.
  bool positive = false;
  bool may_be_zero = false;
};

// A token's verdict as an answer to `question`: its value, or the refusal.
struct Verdict {
  std::optional<double> value;
  std::string refusal;  // UTF-8, with its line break; empty when taken
};
Verdict judge(const Question& question, input::TokenReader::Status status, std::string_view token,
              quoting::Source source);

// Whether `token` is only the unit of `question`, as in "20 м/с" typed
// with a space; such a token after an answer that carried no unit is the
// answer's, not the next question's.
bool is_unit_of(const Question& question, std::string_view token);

using Say = bool (*)(console::Stream, std::string_view);

struct Console {
  input::TokenReader reader;
  bool typed = false;  // by a person at a console, who is never given up on
  int refusals_in_a_row = 0;
  bool given_up = false;  // after `most_refusals` refusals in a row
};

// Asks each question in turn, asking again after every refused token; in
// the order of `questions`.  None when the input ends first or the
// dialogue is given up after `most_refusals` refusals in a row of input
// that no one types.
std::optional<std::vector<double>> ask_all(Console& dialogue, std::span<const Question> questions,
                                           int most_refusals, Say say);

// The answers of the arguments (UTF-8), one per question, in order; or the
// text of the first fault: a refused answer, a number missing, one too many.
struct FromArguments {
  std::vector<double> values;
  std::string fault;  // empty when every question is answered
};
FromArguments answer_all(std::span<const std::string> arguments,
                         std::span<const Question> questions, std::string_view program);

}  // namespace dialogue
