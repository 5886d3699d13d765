// The command line of the programs: --help, --version, and trajectory's
// --list, its numbers and its folder; what is not understood is refused
// before anything is done.
#pragma once

#include <optional>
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

enum class Request { kRun, kHelp, kVersion, kList, kRefused, kNeedsFolder };

struct Parsed {
  Request request = Request::kRun;
  std::string refused;  // kRefused: the first argument not understood;
                        // kNeedsFolder: the option without its folder
  // kRun: the answers given as arguments (numbers, perhaps with their
  // units), in order; none for the dialogue.
  std::vector<std::string> answers;
  std::optional<std::string> folder;  // kRun: "-C DIR", "--dir DIR"
};

// "--help", "-h" or "-?" (and "/?" where the system writes options so);
// "--version" or "-V".
bool is_help(std::string_view argument);
bool is_version(std::string_view argument);
// "--list".
bool is_list(std::string_view argument);

// trajectory's command line.  No argument: kRun.  One of "--help", "-h",
// "-?": kHelp; "--version", "-V": kVersion; "--list": kList, each alone.
// Otherwise kRun with the answers and "-C DIR" (or "--dir DIR") once, in
// any order; an argument that begins with "-" and is no number is an
// option, and one not known, a second folder, or anything after a lone
// help, version or list is kRefused; "-C" last is kNeedsFolder.
Parsed parse(int argc, const char* const* argv);

}  // namespace command_line
