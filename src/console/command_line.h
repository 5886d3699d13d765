// The command line of both programs: --help, --version, and nothing else
// yet; what is not understood is refused before anything is done.
#pragma once

#include <string>
#include <string_view>

namespace command_line {

enum class Request { kRun, kHelp, kVersion, kRefused };

struct Parsed {
  Request request = Request::kRun;
  std::string refused;  // kRefused: the first argument not understood
};

// "--help", "-h" or "-?"; "--version" or "-V".
bool is_help(std::string_view argument);
bool is_version(std::string_view argument);

// No argument: kRun.  One of "--help", "-h", "-?": kHelp; "--version", "-V":
// kVersion.  Anything else, or more than one argument: kRefused.
Parsed parse(int argc, const char* const* argv);

}  // namespace command_line
