// The console on Linux and other POSIX systems.
//
// The Russian conventions of the program (CP1251 text, the comma) are its
// own, so no locale is needed or set.  The terminal gets the program's CP1251
// bytes when the locale variables name that code page, and UTF-8 otherwise.
#include <poll.h>
#include <sched.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "cp1251.h"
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

namespace {

termios g_saved_terminal{};

// A signal during the pause: the terminal gets its mode back before the
// signal does what it would have done.
extern "C" void restore_terminal_and_reraise(int signal_number) {
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  (void)std::signal(signal_number, SIG_DFL);
  (void)std::raise(signal_number);
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Reads what is pending, waiting up to `milliseconds` for it; the bytes read.
ssize_t read_within(int milliseconds) {
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  if (poll(&ready, 1, milliseconds) <= 0) return 0;
  char bytes[64];
  return read(STDIN_FILENO, bytes, sizeof bytes);
}

}  // namespace

void drop_typed_ahead() {
  if (isatty(STDIN_FILENO) == 1) (void)tcflush(STDIN_FILENO, TCIFLUSH);
}

void wait_for_key() {
  if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &g_saved_terminal) != 0) return;
  struct sigaction restoring {};
  restoring.sa_handler = restore_terminal_and_reraise;
  sigemptyset(&restoring.sa_mask);
  struct sigaction previous[std::size(kSignals)] = {};
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    (void)sigaction(kSignals[i], &restoring, &previous[i]);
  }
  // One key, unechoed, with no Enter; Ctrl+C is a key like any other here,
  // so the terminal is never left without its echo.
  termios raw = g_saved_terminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    // One key may be several bytes: a letter in UTF-8, the escape sequence
    // of an arrow or a function key.  Its tail arrives at once or within a
    // few milliseconds; take it too, so that nothing is left for the shell.
    for (int reads = 0; reads < 16 && read_within(50) > 0; ++reads) {
    }
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    (void)sigaction(kSignals[i], &previous[i], nullptr);
  }
}

int text_line_end_bytes() { return 1; }

// File names and arguments are bytes here; a terminal of the CP1251 code
// page gives and shows CP1251 ones.
std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> utf8_arguments;
  utf8_arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    utf8_arguments.emplace_back(g_utf8_console ? std::string(argv[i]) : cp1251::to_utf8(argv[i]));
  }
  return utf8_arguments;
}

bool owns_console_window() { return false; }

bool slash_options() { return false; }

std::optional<std::filesystem::path> temporary_current_folder() { return std::nullopt; }

std::filesystem::path path_from_utf8(const std::string& utf8_name) {
  return g_utf8_console ? utf8_name : cp1251::from_utf8(utf8_name);
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::string path_text(const std::filesystem::path& path) {
  return g_utf8_console ? path.string() : cp1251::to_utf8(path.string());
}

}  // namespace platform
