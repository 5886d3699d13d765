// trajectory-check's command line:
//   trajectory-check [--csv FILE] DIR [MASS SPEED ANGLE K1 K2 DT]
//   trajectory-check [--csv FILE] --roster FILE
//   trajectory-check --help | --version
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace check {

enum class Request { kCheck, kHelp, kVersion, kRefused };

enum class Refusal {
  kArgument,      // `refused` is not understood
  kMissingValue,  // `refused` is an option that wants a value
  kNumbers,       // neither six numbers after the folder nor none
  kNotANumber,    // `refused` should be a number
  kRosterAndDir,  // a roster and a folder both
  kNothing,       // neither a folder nor a roster
};

struct CheckOptions {
  Request request = Request::kCheck;
  std::optional<std::string> roster;
  std::string dir;
  std::vector<std::string> numbers;  // the six, as typed; none: recover the throw
  std::optional<std::string> csv;
  Refusal refusal = Refusal::kArgument;
  std::string refused;
};

// Options may come before or after the folder and its numbers; "--" ends
// them.  A number may begin with a minus: it is no option.  --help and
// --version come alone.
CheckOptions parse_options(int argc, const char* const* argv);

}  // namespace check
