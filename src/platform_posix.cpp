// The console on Linux and other POSIX systems.
//
// The Russian conventions of the program (CP1251 text, the comma) are its
// own, so no locale is needed or set.  The terminal gets UTF-8 when the locale
// variables say it expects UTF-8, and the program's CP1251 bytes otherwise.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cp1251.h"
#include "platform.h"
#include "terminal_encoding.h"

namespace platform {
namespace {

bool g_utf8_console = false;

std::FILE* file_of(Stream stream) { return stream == Stream::kOut ? stdout : stderr; }

}  // namespace

void start_console() {
  g_utf8_console = terminal_encoding::names_utf8(terminal_encoding::effective_ctype(
      std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
}

void write_console(Stream stream, std::string_view cp1251_text) {
  // Whatever is pending on the other stream goes first.
  std::fflush(stream == Stream::kOut ? stderr : stdout);
  std::FILE* file = file_of(stream);
  if (g_utf8_console) {
    const std::string utf8 = cp1251::to_utf8(cp1251_text);
    std::fwrite(utf8.data(), 1, utf8.size(), file);
  } else {
    std::fwrite(cp1251_text.data(), 1, cp1251_text.size(), file);
  }
  std::fflush(file);
}

void pause(std::string_view cp1251_invitation) {
  write_console(Stream::kOut, cp1251_invitation);
  termios saved{};
  if (isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved) == 0) {
    // One key, unechoed, with no Enter; Ctrl+C is a key like any other here,
    // so the terminal is never left without its echo.
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
      char key = 0;
      while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
      }
      tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
  }
  write_console(Stream::kOut, "\n");
}

int text_line_end_bytes() { return 1; }

}  // namespace platform
