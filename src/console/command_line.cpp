/*
 * Sorts the arguments into one request before any work starts. parse first looks for a help,
 * version or list option in first place, which must stand alone; failing that, it walks the
 * arguments once, collecting answers and at most one folder, and returns at the first one it
 * refuses. Answers are kept as text and not checked here.
 */
#include "command_line.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "number_input.h"
#include "platform.h"

namespace command_line {

// The pointers refer to the strings in utf8_, so utf8_ must be complete before they are taken and
// must not change afterwards.
Arguments::Arguments(int argc, char** argv) : utf8_(platform::arguments(argc, argv)) {
  pointers_.reserve(utf8_.size());
  std::transform(utf8_.begin(), utf8_.end(), std::back_inserter(pointers_),
                 [](const std::string& argument) { return argument.c_str(); });
}

bool is_help(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "-?" ||
         (argument == "/?" && platform::slash_options());
}

bool is_version(std::string_view argument) { return argument == "--version" || argument == "-V"; }

bool is_list(std::string_view argument) { return argument == "--list"; }

namespace {

// Also builds the result for help, version and list, with an empty argument.
Parsed refusal(Request request, std::string_view argument) {
  Parsed parsed;
  parsed.request = request;
  parsed.refused = std::string(argument);
  return parsed;
}

bool is_folder_option(std::string_view argument) { return argument == "-C" || argument == "--dir"; }

// An option rather than an answer: "-" and more, but no negative number.
bool is_option(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  const char second = argument[1];
  const bool number_follows = (second >= '0' && second <= '9') || second == '.' || second == ',';
  // A digit, point or comma after the minus is enough: "-5abc" passes as an answer, though it is
  // no number. A lone "-" does too.
  return !number_follows && !input::parse_number(argument);
}

}  // namespace

Parsed parse(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  const std::string_view first = argv[1];
  const bool known = is_help(first) || is_version(first) || is_list(first);
  if (known) {
    if (argc > 2) return refusal(Request::kRefused, argv[2]);
    const Request request = is_help(first)      ? Request::kHelp
                            : is_version(first) ? Request::kVersion
                                                : Request::kList;
    return refusal(request, {});
  }
  Parsed parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A second folder option fails this test and is refused by the next branch.
    if (is_folder_option(argument) && !parsed.folder) {
      if (i + 1 == argc) return refusal(Request::kNeedsFolder, argument);
      // The folder is taken as it stands, even with a leading "-": "-C --list" names the folder
      // "--list".
      parsed.folder = argv[++i];
    } else if (is_folder_option(argument) || is_option(argument)) {
      return refusal(Request::kRefused, argument);
    } else {
      parsed.answers.emplace_back(argument);
    }
  }
  return parsed;
}

}  // namespace command_line
