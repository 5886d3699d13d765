/*
 * Maps the arguments to a request: none gives the default Parsed, a lone help or version option
 * its own request, and everything else a refusal.
 */
#include "command_line.h"

#include <string_view>

namespace command_line {

Parsed parse(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  const std::string_view first = argv[1];
  if (argc == 2) {
    if (first == "--help" || first == "-h" || first == "-?") return {Request::kHelp, {}};
    if (first == "--version" || first == "-V") return {Request::kVersion, {}};
  }
  const bool known =
      first == "--help" || first == "-h" || first == "-?" || first == "--version" || first == "-V";
  // A known option gets here only with argc above 2, so argv[2] exists: "--help x" names x.
  return {Request::kRefused, std::string(known ? std::string_view(argv[2]) : first)};
}

}  // namespace command_line
