// The console: the programs' UTF-8 texts out in the console's encoding
// (CP1251 on a Russian Windows console or where the locale names it, UTF-8
// elsewhere), the pause, and the redrawn line of a long run.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "quoting.h"

namespace console {

enum class Stream { kOut, kErr };

// Writes UTF-8 text to the console in its encoding, flushed, after whatever
// is pending on the other stream, so that prompts, messages and errors
// appear in order.  Whether the console took all of it; the first refusal
// is also kept for the end of the run (first_failure), where the exit
// status says that not everything was shown.
bool write(Stream stream, std::string_view utf8_text);

// The first write the console refused since the start, if any: on which
// stream, and the system's errno for it (0 if none was given).
struct Failure {
  Stream stream = Stream::kOut;
  int error_number = 0;
};
std::optional<Failure> first_failure();

// The encoding of what the user types and of the arguments, for quoting
// them back.
quoting::Source typed_encoding();

// Shows the invitation, waits for a key when the input is interactive, and
// ends the line.
void pause(std::string_view utf8_invitation);

// The pause, only where the program's window would close with its end
// (started by a double click), so that what it said can be read.
void pause_if_own_window(std::string_view utf8_invitation);

// The line on stderr that shows how a long run goes: first drawn after a
// second, redrawn in place twice a second, erased before anything else is
// said.  It is cut short of the console's width, which a wrapped line would
// leave copies of behind.
class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressLine() : next_(Clock::now() + std::chrono::seconds(1)) {}

  // How long until the line is due to be drawn again (zero when it is).
  [[nodiscard]] std::chrono::milliseconds until_due() const;
  // Draws the line over the previous one.
  void show(std::string_view utf8_line);
  // Blanks the line and leaves the cursor at its start; nothing if not shown.
  void erase();

 private:
  // The characters a line may have on the console now; npos: no limit known.
  static std::size_t line_room();

  Clock::time_point next_;
  std::size_t shown_ = 0;  // characters on the line
};

}  // namespace console
