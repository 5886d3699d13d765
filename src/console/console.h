// The console: the programs' UTF-8 texts out in the console's encoding
// (CP1251 on a Russian Windows console or where the locale names it, UTF-8
// elsewhere), the pause, and the redrawn line of a long run.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "quoting.h"

namespace console {

enum class Stream { kOut, kErr };

// Writes UTF-8 text to the console in its encoding, flushed, after whatever
// is pending on the other stream, so that prompts, messages and errors
// appear in order.  A console that refuses the text has nowhere to be told;
// the tables and the exit status carry the outcome.
void write(Stream stream, std::string_view utf8_text);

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
// said.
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
  Clock::time_point next_;
  std::size_t shown_ = 0;  // characters on the line
};

}  // namespace console
