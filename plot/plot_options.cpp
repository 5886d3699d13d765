/*
 * Turns the argument list into a PlotOptions in one pass from left to right, and stops at the
 * first argument it can't take. A refusal travels in the same struct as a result, so callers must
 * look at the request before using the other fields. Nothing here touches the file system.
 */
#include "plot_options.h"

#include <optional>
#include <string_view>
#include <vector>

#include "command_line.h"

namespace plot {
namespace {

// "1,4": numbers from 1 to 9 with commas between them; none for anything
// else.
std::optional<std::vector<int>> model_numbers(std::string_view text) {
  std::vector<int> numbers;
  // Digits and commas must alternate: "1,4" gives 1 and 4, while "12" fails at the 2, where a
  // comma is due.
  bool digit_due = true;
  for (const char c : text) {
    if (digit_due && c >= '1' && c <= '9') {
      numbers.push_back(c - '0');
      digit_due = false;
    } else if (!digit_due && c == ',') {
      digit_due = true;
    } else {
      return std::nullopt;
    }
  }
  // A digit still due means empty text or a trailing comma, so a returned list has at least one
  // number; repeats are kept.
  if (digit_due) return std::nullopt;
  return numbers;
}

}  // namespace

PlotOptions parse_options(int argc, const char* const* argv) {
  PlotOptions options;
  auto refuse = [&options](std::string_view argument, bool missing_value) {
    options.request = Request::kRefused;
    options.refused = std::string(argument);
    options.missing_value = missing_value;
    return options;
  };
  if (argc >= 2 && (command_line::is_help(argv[1]) || command_line::is_version(argv[1]))) {
    // They come alone: what follows is the argument not understood.
    if (argc > 2) return refuse(argv[2], false);
    options.request = command_line::is_help(argv[1]) ? Request::kHelp : Request::kVersion;
    return options;
  }
  bool picture_given = false;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // The empty test must come before argument[0] is read.
    if (options_end || argument.empty() || argument[0] != '-' || argument == "-") {
      options.dirs.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    const bool picture = argument == "-o" || argument == "--output";
    const bool csv = argument == "--csv";
    const bool models = argument == "--models";
    if (!picture && !csv && !models) return refuse(argument, false);
    // The picture has a default name, so only a flag can tell a second -o; a filled csv or models
    // shows its own repeat.
    if ((picture && picture_given) || (csv && options.csv) || (models && !options.models.empty())) {
      return refuse(argument, false);
    }
    // The value is the next argument, unless that is another option (a file
    // whose name starts with "-" is named as ./-name).
    const std::string_view next = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
    if (next.empty() || (next.size() > 1 && next[0] == '-')) return refuse(argument, true);
    // Stepping i here keeps the value from being read again as a directory.
    const std::string value = argv[++i];
    if (models) {
      const std::optional<std::vector<int>> numbers = model_numbers(value);
      if (!numbers) return refuse(value, false);
      options.models = *numbers;
      options.models_text = value;
    } else if (picture) {
      options.picture = value;
      picture_given = true;
    } else {
      options.csv = value;
    }
  }
  return options;
}

}  // namespace plot
