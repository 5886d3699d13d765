/*
 * Sorts the arguments into options and plain words in one pass, then reads the plain words as a
 * folder and its numbers. Checks on which words go together wait for the end of the pass, because
 * options may stand anywhere. The first fault found ends the parsing, and `refuse` builds a fresh
 * result, so nothing gathered before it gets out.
 */
#include "check_options.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "command_line.h"
#include "number_input.h"

namespace check {
namespace {

CheckOptions refuse(Refusal refusal, std::string_view argument = {}) {
  CheckOptions options;
  options.request = Request::kRefused;
  options.refusal = refusal;
  options.refused = std::string(argument);
  return options;
}

}  // namespace

CheckOptions parse_options(int argc, const char* const* argv) {
  CheckOptions options;
  if (argc == 2 && command_line::is_help(argv[1])) {
    options.request = Request::kHelp;
    return options;
  }
  if (argc == 2 && command_line::is_version(argv[1])) {
    options.request = Request::kVersion;
    return options;
  }
  std::vector<std::string> plain;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" is a plain word, and so is -5, which parses as a number.
    const bool option =
        !options_end && argument.size() > 1 && argument[0] == '-' && !input::parse_number(argument);
    if (!option) {
      plain.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    if (argument == "--csv" || argument == "--roster") {
      auto& target = argument == "--csv" ? options.csv : options.roster;
      // A second use of an option is refused in the same way as one with nothing after it.
      // Otherwise the next word is the value, whatever it looks like.
      if (target || i + 1 >= argc) return refuse(Refusal::kMissingValue, argument);
      target = argv[++i];
      continue;
    }
    return refuse(Refusal::kArgument, argument);
  }
  if (options.roster) {
    if (!plain.empty()) return refuse(Refusal::kRosterAndDir);
    return options;
  }
  if (plain.empty()) return refuse(Refusal::kNothing);
  options.dir = plain.front();
  plain.erase(plain.begin());
  // The folder is already gone from `plain`, so this counts the numbers alone.
  if (!plain.empty() && plain.size() != 6) return refuse(Refusal::kNumbers);
  const auto not_a_number = std::ranges::find_if(
      plain, [](const std::string& number) { return !input::parse_number(number); });
  if (not_a_number != plain.end()) return refuse(Refusal::kNotANumber, *not_a_number);
  options.numbers = std::move(plain);
  return options;
}

}  // namespace check
