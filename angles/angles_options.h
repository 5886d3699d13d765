// trajectory-angles' command line:
//   trajectory-angles [--step ГРАДУСЫ] [-o ФАЙЛ] [--csv ФАЙЛ] [МАССА СКОРОСТЬ K1 K2 DT]
//   trajectory-angles --help | --version
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace angles {

enum class Request { kStudy, kHelp, kVersion, kRefused };

struct AnglesOptions {
  Request request = Request::kStudy;
  std::vector<std::string> answers;  // the numbers given, perhaps with their units; none: asked
  std::optional<std::string> step;   // --step, as typed
  std::string picture = "angles.svg";
  std::optional<std::string> csv;
  std::string refused;         // kRefused: the argument not understood, or one missing its value
  bool missing_value = false;  // kRefused: `refused` is an option that wants a value
};

// Options may come in any order among the numbers.  An argument that begins
// with "-" and is no number is an option; an unknown one, a second -o,
// --csv or --step, and an option without its value are refused; so is
// whatever follows --help or --version, which come alone.
AnglesOptions parse_options(int argc, const char* const* argv);

}  // namespace angles
