// trajectory-plot's command line:
//   trajectory-plot [-o FILE] [--csv FILE] [--models LIST] [DIR...]
//   trajectory-plot --help | --version
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plot {

enum class Request { kDraw, kHelp, kVersion, kRefused };

struct PlotOptions {
  Request request = Request::kDraw;
  std::vector<std::string> dirs;  // empty: the current directory
  std::string picture = "trajectories.svg";
  std::optional<std::string> csv;
  // --models: the problems' numbers whose tables are drawn, as given
  // ("1,4"); empty: all.
  std::vector<int> models;
  std::string models_text;     // as typed, for a refusal
  std::string refused;         // kRefused: the argument not understood, or one missing its value
  bool missing_value = false;  // kRefused: `refused` is an option that wants a value
};

// Options may come in any order, before or after the directories; "--"
// ends them.  --models takes numbers from 1 to 9 separated by commas; any
// other value is refused.  A second -o, --csv or --models, an unknown option and an option without
// its value (none, or another option) are refused; so is whatever follows
// --help or --version, which come alone.
PlotOptions parse_options(int argc, const char* const* argv);

}  // namespace plot
