// The program on a pseudo-terminal, for the end-to-end tests of what it does
// in a console window: standard input, output and error are all the
// terminal.  The test types, reads what is shown, and looks at the
// terminal's modes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

// A pipe (FIFO) that someone reads, and full: a table written into it waits
// until drain() takes what fills it, then the table to its end.
struct FullPipe {
  int reader = -1;
  int filler = -1;
  std::size_t filled = 0;

  explicit FullPipe(const std::filesystem::path& fifo)
      : reader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
        filler(open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) {
    const char byte = 'x';
    while (filler >= 0 && write(filler, &byte, 1) == 1) ++filled;
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;
  FullPipe(FullPipe&&) = delete;
  FullPipe& operator=(FullPipe&&) = delete;
  ~FullPipe() {
    if (filler >= 0) close(filler);
    if (reader >= 0) close(reader);
  }
  [[nodiscard]] bool ready() const { return reader >= 0 && filler >= 0 && filled > 0; }

  // What came after the filling, once every writer has closed it.
  std::string drain() {
    close(filler);
    filler = -1;
    (void)fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    std::string all;
    char chunk[4096];
    for (ssize_t n = 0; (n = read(reader, chunk, sizeof chunk)) > 0;) {
      all.append(chunk, static_cast<std::size_t>(n));
    }
    return all.size() >= filled ? all.substr(filled) : std::string();
  }
};

// Appends what `terminal` shows to `shown` until `text` is in it or `limit`
// passes; whether it is.
inline bool read_until(int terminal, std::string& shown, const std::string& text,
                       std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 20) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n <= 0) break;
      shown.append(buffer, static_cast<std::size_t>(n));
    }
  }
  return shown.find(text) != std::string::npos;
}

struct TerminalOptions {
  // A shell runs the program and then reads a line from the terminal, and
  // shows it as "[line]": what the program left unread.
  bool then_read = false;
  const winsize* size = nullptr;  // the terminal's size; none: the default
};

// The program `program` on a new pseudo-terminal in `dir`, with a UTF-8
// locale and no core dumps (a signal leaves no file behind); `typed` is
// typed at once.
struct OnTerminal {
  pid_t pid = -1;
  int terminal = -1;
  std::string shown;  // everything it has shown so far

  OnTerminal(const char* program, const std::filesystem::path& dir, const std::string& typed,
             const TerminalOptions& options = {}) {
    pid = forkpty(&terminal, nullptr, nullptr, options.size);
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      unsetenv("LC_CTYPE");
      unsetenv("LANG");
      setenv("LC_ALL", "C.UTF-8", 1);
      const rlimit no_core{0, 0};
      (void)setrlimit(RLIMIT_CORE, &no_core);
      if (options.then_read) {
        execl("/bin/sh", "sh", "-c",
              "\"$0\"; printf 'left:'; IFS= read -r rest; printf '[%s]\\n' \"$rest\"", program,
              static_cast<char*>(nullptr));
      } else {
        execl(program, program, static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    if (pid > 0) type(typed);
  }
  OnTerminal(const OnTerminal&) = delete;
  OnTerminal& operator=(const OnTerminal&) = delete;
  OnTerminal(OnTerminal&&) = delete;
  OnTerminal& operator=(OnTerminal&&) = delete;
  ~OnTerminal() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (terminal >= 0) close(terminal);
  }

  void type(const std::string& keys) const { (void)!write(terminal, keys.data(), keys.size()); }

  // Reads what is shown until `text` appears or `limit` passes.
  bool show_until(const std::string& text,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return read_until(terminal, shown, text, limit);
  }

  // The terminal's local modes that the pause changes.
  [[nodiscard]] tcflag_t modes() const {
    termios now{};
    if (tcgetattr(terminal, &now) != 0) return 0;
    return now.c_lflag & (ICANON | ECHO | ISIG);
  }
};

}  // namespace test_support
