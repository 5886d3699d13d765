// The console on Linux and other POSIX systems.
//
// The Russian conventions of the program (CP1251 text, the comma) are its
// own, so no locale is needed or set.  The terminal gets the program's CP1251
// bytes when the locale variables name that code page, and UTF-8 otherwise.
#include <sched.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform.h"
#include "terminal_encoding.h"

namespace platform {
namespace {

bool g_utf8_console = false;

}  // namespace

void start_console() {
  g_utf8_console = terminal_encoding::console_is_utf8(std::getenv("LC_ALL"),
                                                      std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

bool console_is_utf8() { return g_utf8_console; }

unsigned usable_cores() {
#if defined(__linux__)
  // The cores the process is allowed on, as taskset or a container sets them,
  // rather than those the machine has.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
  }
#endif
  return std::max(1U, std::thread::hardware_concurrency());
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

void wait_for_key() {
  termios saved{};
  if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &saved) != 0) return;
  // One key, unechoed, with no Enter; Ctrl+C is a key like any other here,
  // so the terminal is never left without its echo.
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  char key = 0;
  while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

int text_line_end_bytes() { return 1; }

}  // namespace platform
