#include "command_line.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform.h"

namespace command_line {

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

Parsed parse(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  const std::string_view first = argv[1];
  const bool known = is_help(first) || is_version(first) || is_list(first);
  if (argc == 2 && known) {
    const Request request = is_help(first)      ? Request::kHelp
                            : is_version(first) ? Request::kVersion
                                                : Request::kList;
    return {request, {}};
  }
  // The first argument not understood: the second after a known option.
  return {Request::kRefused, std::string(known ? std::string_view(argv[2]) : first)};
}

}  // namespace command_line
