/*
 * Sorts the arguments in one pass into numbers, kept as typed for later checking, and options with
 * their values. Help and version are settled before the pass and count only as the first argument.
 * The first argument that does not fit ends the parse with a refusal naming it.
 */
#include "angles_options.h"

#include <string_view>

#include "command_line.h"
#include "number_input.h"

namespace angles {
namespace {

// An option rather than a number: "-" and more, but no negative number.
bool is_option(std::string_view argument) {
  // A lone "-" is too short to be an option and goes among the answers. So does "-5" or "-,5",
  // which leaves it to the check of the numbers to refuse a negative value.
  if (argument.size() < 2 || argument[0] != '-') return false;
  const char second = argument[1];
  const bool number_follows = (second >= '0' && second <= '9') || second == '.' || second == ',';
  return !number_follows && !input::parse_number(argument);
}

}  // namespace

AnglesOptions parse_options(int argc, const char* const* argv) {
  AnglesOptions options;
  auto refuse = [&options](std::string_view argument, bool missing_value) {
    options.request = Request::kRefused;
    options.refused = std::string(argument);
    options.missing_value = missing_value;
    return options;
  };
  if (argc >= 2 && (command_line::is_help(argv[1]) || command_line::is_version(argv[1]))) {
    if (argc > 2) return refuse(argv[2], false);
    options.request = command_line::is_help(argv[1]) ? Request::kHelp : Request::kVersion;
    return options;
  }
  // The picture has a default name, so its value cannot show whether -o was given; csv and step
  // are empty until set.
  bool picture_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!is_option(argument)) {
      options.answers.emplace_back(argument);
      continue;
    }
    const bool picture = argument == "-o" || argument == "--output";
    const bool csv = argument == "--csv";
    const bool step = argument == "--step";
    if (!picture && !csv && !step) return refuse(argument, false);
    if ((picture && picture_given) || (csv && options.csv) || (step && options.step)) {
      return refuse(argument, false);
    }
    // The value is the next argument; a step may be negative only to be
    // refused for it, a file named "-x" is written ./-x.
    const std::string_view next = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
    // An empty value counts as a missing one, and the option is reported, not the argument after
    // it.
    if (next.empty() || (!step && is_option(next))) return refuse(argument, true);
    // Steps over the value, so that the loop does not read it again as an answer.
    const std::string value = argv[++i];
    if (picture) {
      options.picture = value;
      picture_given = true;
    } else if (csv) {
      options.csv = value;
    } else {
      options.step = value;
    }
  }
  return options;
}

}  // namespace angles
