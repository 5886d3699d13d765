// The console on Linux and other POSIX systems.
//
// The Russian conventions of the program (CP1251 text, the comma) are its
// own, so no locale is needed or set.  The terminal gets the program's CP1251
// bytes when the locale variables name that code page, and UTF-8 otherwise.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cp1251.h"
#include "platform.h"
#include "terminal_encoding.h"

namespace platform {
namespace {

bool g_utf8_console = false;

}  // namespace

void start_console() {
  // A standard stream closed by the caller (trajectory >&-) is opened on the
  // null device before anything else: otherwise the first table opened
  // takes its number, and console text lands in the table.
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != stream) {
      (void)dup2(null, stream);
      (void)close(null);
    }
  }
  // A reader that goes away (trajectory | head) and the file size limit
  // (ulimit -f) make writes fail with EPIPE and EFBIG, which the program
  // reports, rather than end it by a signal between two rows of a table.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  (void)sigaction(SIGPIPE, &ignore, nullptr);
  (void)sigaction(SIGXFSZ, &ignore, nullptr);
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

bool stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

int stderr_columns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

namespace {

termios g_saved_terminal{};  // the terminal's mode before the pause
termios g_raw_terminal{};    // the pause's: one key, unechoed, with no Enter

// A signal whose default action ends the program, during the pause: the
// terminal gets its mode back, then the signal does what it would have done.
extern "C" void restore_terminal_and_reraise(int signal_number) {
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  (void)sigaction(signal_number, &default_action, nullptr);
  (void)raise(signal_number);  // delivered once the handler returns
}

// A stop (kill -TSTP; Ctrl+Z itself is a key during the pause): the shell
// gets the terminal as it was, and the program stops as it would have.
// When it goes on, the pause takes its own mode again.
extern "C" void restore_terminal_and_stop(int signal_number) {
  const int saved_errno = errno;
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  (void)sigaction(signal_number, &stop, &ours);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  (void)sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  (void)raise(signal_number);  // stopped here until SIGCONT
  // cppcheck-suppress unreachableCode ; raise returns once the program goes on
  (void)sigaction(signal_number, &ours, nullptr);
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_terminal);
  errno = saved_errno;
}

// Back in the foreground after a stop of any kind (fg after Ctrl+Z, or
// SIGSTOP): the shell has set the terminal its own way meanwhile.
extern "C" void take_raw_mode_again(int /*signal_number*/) {
  const int saved_errno = errno;
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_terminal);
  errno = saved_errno;
}

// The pause's handlers (every signal whose default action ends the program,
// and the stop and its end), and what they replace.  A signal that was ignored
// when the pause began (SIGPIPE and SIGXFSZ by start_console, SIGHUP under
// nohup) stays ignored: it does not end the program.
class PauseSignals {
 public:
  PauseSignals() {
    sigemptyset(&all_);
    for (const Handled& h : kHandled) sigaddset(&all_, h.signal_number);
    // Nothing is delivered while the handlers and the terminal change.
    (void)sigprocmask(SIG_BLOCK, &all_, &before_);
    for (std::size_t i = 0; i < std::size(kHandled); ++i) {
      struct sigaction action {};
      action.sa_handler = kHandled[i].handler;
      action.sa_mask = all_;
      (void)sigaction(kHandled[i].signal_number, nullptr, &previous_[i]);
      installed_[i] = kHandled[i].signal_number == SIGCONT || previous_[i].sa_handler != SIG_IGN;
      if (installed_[i]) (void)sigaction(kHandled[i].signal_number, &action, nullptr);
    }
  }
  PauseSignals(const PauseSignals&) = delete;
  PauseSignals& operator=(const PauseSignals&) = delete;
  ~PauseSignals() {
    (void)sigprocmask(SIG_BLOCK, &all_, nullptr);
    for (std::size_t i = 0; i < std::size(kHandled); ++i) {
      if (installed_[i]) (void)sigaction(kHandled[i].signal_number, &previous_[i], nullptr);
    }
    // What came meanwhile is delivered now, the terminal already restored.
    (void)sigprocmask(SIG_SETMASK, &before_, nullptr);
  }

  // Lets the signals through, the handlers in place; blocks them again.
  void deliver() const { (void)sigprocmask(SIG_SETMASK, &before_, nullptr); }
  void hold() const { (void)sigprocmask(SIG_BLOCK, &all_, nullptr); }

 private:
  struct Handled {
    int signal_number;
    void (*handler)(int);
  };
  static constexpr Handled kHandled[] = {
      {SIGINT, restore_terminal_and_reraise},    {SIGTERM, restore_terminal_and_reraise},
      {SIGHUP, restore_terminal_and_reraise},    {SIGQUIT, restore_terminal_and_reraise},
      {SIGPIPE, restore_terminal_and_reraise},   {SIGUSR1, restore_terminal_and_reraise},
      {SIGUSR2, restore_terminal_and_reraise},   {SIGALRM, restore_terminal_and_reraise},
      {SIGVTALRM, restore_terminal_and_reraise}, {SIGPROF, restore_terminal_and_reraise},
      {SIGXCPU, restore_terminal_and_reraise},   {SIGXFSZ, restore_terminal_and_reraise},
      {SIGTSTP, restore_terminal_and_stop},      {SIGCONT, take_raw_mode_again},
  };
  sigset_t all_{};
  sigset_t before_{};
  struct sigaction previous_[std::size(kHandled)] = {};
  bool installed_[std::size(kHandled)] = {};
};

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
  if (isatty(STDIN_FILENO) != 1) return;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  // One key, unechoed, with no Enter; Ctrl+C is a key like any other here,
  // so the terminal is never left without its echo.
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  const PauseSignals signals;  // blocked until deliver()
  g_saved_terminal = saved;
  g_raw_terminal = raw;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    signals.deliver();
    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    // One key may be several bytes: a letter in UTF-8, the escape sequence
    // of an arrow or a function key.  Its tail arrives at once or within a
    // few milliseconds; take it too, so that nothing is left for the shell.
    for (int reads = 0; reads < 16 && read_within(50) > 0; ++reads) {
    }
    signals.hold();
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &saved);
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

namespace {

// Why the file open on `descriptor` is no table to read or write: 0 when
// it is one, now in blocking mode and, to be written, empty.  A table is
// read only from a regular file; one is written into a pipe that someone
// reads (the system refused one that no one reads) or a device too.
int refusal_of_table(int descriptor, bool write) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (S_ISSOCK(status.st_mode)) return ENXIO;
  if (!write && S_ISFIFO(status.st_mode)) return ESPIPE;
  if (!write && !S_ISREG(status.st_mode)) return ENODEV;
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  if (write && S_ISREG(status.st_mode) && ftruncate(descriptor, 0) != 0) return errno;
  return 0;
}

}  // namespace

std::FILE* open_table(const std::filesystem::path& path, const char* mode) {
  const bool write = mode[0] == 'w';
  // Without O_NONBLOCK a pipe would wait for its other end, with the
  // folder's lock held; without O_TRUNC nothing is emptied before it is
  // known to be a file.  A socket, or a pipe that no one reads, is refused
  // by the system itself (ENXIO).
  const int flags = (write ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int descriptor = ::open(path.c_str(), flags, 0666);
  if (descriptor < 0) return nullptr;
  int error_number = refusal_of_table(descriptor, write);
  std::FILE* const file = error_number == 0 ? ::fdopen(descriptor, write ? "w" : "rb") : nullptr;
  if (file == nullptr) {
    if (error_number == 0) error_number = errno;
    (void)::close(descriptor);
    errno = error_number;
  }
  return file;
}

std::string path_text(const std::filesystem::path& path) {
  return g_utf8_console ? path.string() : cp1251::to_utf8(path.string());
}

int write_error(int error_number) { return error_number; }

void discard_written(std::FILE* file) {
  const int descriptor = fileno(file);
  struct stat status {};
  if (descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    (void)ftruncate(descriptor, 0);
  }
}

bool empty_file(const std::filesystem::path& path) {
  // Without O_TRUNC: only a regular file is emptied, once it is known to be one.
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  struct stat status {};
  bool emptied = fstat(descriptor, &status) == 0;
  if (emptied && S_ISREG(status.st_mode)) emptied = ftruncate(descriptor, 0) == 0;
  const int error_number = errno;
  (void)::close(descriptor);
  errno = error_number;
  return emptied;
}

// The descriptors whose closing lets the lock go: the folder's, or its
// tables'.
struct FolderLock::Hold {
  Hold() = default;
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  Hold(Hold&&) = delete;
  Hold& operator=(Hold&&) = delete;
  ~Hold() {
    for (const int descriptor : descriptors) (void)close(descriptor);
  }
  std::vector<int> descriptors;
};

FolderLock::FolderLock() = default;
FolderLock::FolderLock(std::unique_ptr<Hold> hold) : hold_(std::move(hold)) {}
FolderLock::FolderLock(int error_number) : error_number_(error_number) {}
FolderLock::FolderLock(FolderLock&& other) noexcept = default;
FolderLock::~FolderLock() = default;

namespace {

// Takes the lock `how` (LOCK_EX, LOCK_SH) on the descriptor, waiting for
// whoever holds it, once said; false and errno when there are no locks.
bool take_lock(int descriptor, int how, bool& said, void (*on_wait)()) {
  int locked = flock(descriptor, how | LOCK_NB);
  if (locked != 0 && errno == EWOULDBLOCK) {
    if (!said && on_wait != nullptr) on_wait();
    said = true;
    while ((locked = flock(descriptor, how)) != 0 && errno == EINTR) {
    }
  }
  return locked == 0;
}

}  // namespace

// The folder's own lock (flock on a descriptor of the folder): it goes with
// the process, whatever way that ends, and leaves no file behind.  A folder
// that may be written but not read (mode 0300) gives no descriptor: its
// tables are locked instead, each in the order given, which every run
// keeps, so that runs never hold parts of each other's.
FolderLock lock_folder(const std::filesystem::path& folder, FolderUse use,
                       const std::vector<std::filesystem::path>& tables, void (*on_wait)()) {
  const int how = use == FolderUse::kWrite ? LOCK_EX : LOCK_SH;
  bool said = false;
  auto hold = std::make_unique<FolderLock::Hold>();
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    hold->descriptors.push_back(descriptor);
    if (!take_lock(descriptor, how, said, on_wait)) return FolderLock(errno);
    return FolderLock(std::move(hold));
  }
  const int folder_error = errno;
  if (folder_error != EACCES) return FolderLock(folder_error);
  // A writer makes the tables it will write anyway (empty, where there are
  // none); a reader locks those there are.  Neither waits on a pipe.
  const int flags = (use == FolderUse::kWrite ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK |
                    O_NOCTTY | O_CLOEXEC;
  for (const std::filesystem::path& table : tables) {
    const int file = open((folder / table).c_str(), flags, 0666);
    if (file < 0) continue;  // not there, or no table to be written: no one writes it
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
      (void)close(file);  // refused as no table when it is opened to be written or read
      continue;
    }
    hold->descriptors.push_back(file);
    if (!take_lock(file, how, said, on_wait)) return FolderLock(errno);
  }
  return FolderLock(std::move(hold));
}

std::FILE* create_new_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* const file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error_number = errno;
    (void)::close(fd);
    (void)::unlink(path.c_str());  // made just now, and empty
    errno = error_number;
  }
  return file;
}

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

int enter_folder(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    std::error_code error;
    if (std::filesystem::is_directory(made, error)) continue;
    if (::mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  return ::chdir(folder.c_str()) == 0 ? 0 : errno;
}

bool same_name(const std::filesystem::path& a, const std::filesystem::path& b) { return a == b; }

ReadResult read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                             std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK: a FIFO without a writer opens at once instead of waiting for
  // one; O_NOCTTY: a terminal does not become the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error_number = errno;
    if (error_number == ENOENT) return {.kind = ReadKind::kMissing};
    if (error_number == ENXIO) return {.kind = ReadKind::kSocket};  // or a FIFO of no one
    return {.kind = ReadKind::kFailed, .error_number = error_number};
  }
  struct Closer {
    explicit Closer(int held) : fd(held) {}
    int fd;
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    Closer(Closer&&) = delete;
    Closer& operator=(Closer&&) = delete;
    ~Closer() { (void)::close(fd); }
  } const closer{fd};
  struct stat status {};
  if (fstat(fd, &status) != 0) return {.kind = ReadKind::kFailed, .error_number = errno};
  if (S_ISDIR(status.st_mode)) return {.kind = ReadKind::kFolder};
  if (S_ISFIFO(status.st_mode)) return {.kind = ReadKind::kPipe};
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return {.kind = ReadKind::kDevice};
  if (S_ISSOCK(status.st_mode)) return {.kind = ReadKind::kSocket};
  if (!S_ISREG(status.st_mode)) return {.kind = ReadKind::kNotRegular};
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > max_bytes) return {.kind = ReadKind::kTooLarge, .size = size};
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // One byte more than the limit tells a file that grew past it.
      if (bytes.size() > max_bytes) {
        bytes.clear();
        return {.kind = ReadKind::kTooLarge, .size = filled};
      }
      bytes.resize(static_cast<std::size_t>(
          std::min<std::uint64_t>(max_bytes + 1, filled + (std::size_t{1} << 16))));
    }
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error_number = errno;
      bytes.clear();
      return {.kind = ReadKind::kFailed, .error_number = error_number};
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return {.kind = ReadKind::kRead};
}

}  // namespace platform
