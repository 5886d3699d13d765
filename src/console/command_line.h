// The command line of both programs: --help, --version, and trajectory's
// --list; what is not understood is refused before anything is done.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace command_line {

// The program's arguments as UTF-8 (platform::arguments), in the argc and
// argv form that the parsers take.
class Arguments {
 public:
  Arguments(int argc, char** argv);
  Arguments(const Arguments&) = delete;  // argv() points into the strings
  Arguments& operator=(const Arguments&) = delete;
  Arguments(Arguments&&) = delete;
  Arguments& operator=(Arguments&&) = delete;
  ~Arguments() = default;
  [[nodiscard]] int argc() const { return static_cast<int>(pointers_.size()); }
  [[nodiscard]] const char* const* argv() const { return pointers_.data(); }

 private:
  std::vector<std::string> utf8_;
  std::vector<const char*> pointers_;
};

enum class Request { kRun, kHelp, kVersion, kList, kRefused };

struct Parsed {
  Request request = Request::kRun;
  std::string refused;  // kRefused: the first argument not understood
};

// "--help", "-h" or "-?" (and "/?" where the system writes options so);
// "--version" or "-V".
bool is_help(std::string_view argument);
bool is_version(std::string_view argument);
// "--list".
bool is_list(std::string_view argument);

// No argument: kRun.  One of "--help", "-h", "-?": kHelp; "--version", "-V":
// kVersion; "--list": kList.  Anything else, or more than one argument:
// kRefused.
Parsed parse(int argc, const char* const* argv);

}  // namespace command_line
