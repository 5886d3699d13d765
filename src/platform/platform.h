// What differs between the operating systems the program runs on: the
// set-up of the console, its encoding, the wait for a key, the line ends
// of text files, how files are opened and why they could not be, and how
// file names pass between the command line, the file system and the texts.
// One implementation file per platform; nothing else in the program knows
// which one it runs on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Prepares the console and the runtime library for the dialogue.  Called once,
// first thing, before the first prompt.  On POSIX systems a closed standard
// stream (0, 1 or 2) is opened on the null device, so that no file the
// program opens can take its number and receive console text; and a closed
// pipe or the file size limit make writes fail with EPIPE or EFBIG, which
// the program reports, instead of ending it by a signal.
void start_console();

// Whether the console expects UTF-8 rather than the program's own CP1251.
bool console_is_utf8();

// How many processor cores this process may run on (at least 1).
unsigned usable_cores();

// Whether the standard error stream is an interactive console, where a
// line can be redrawn in place.
bool stderr_is_terminal();

// Whether the standard input is an interactive console, where a person types
// the numbers, rather than a file or a pipe.
bool stdin_is_terminal();

// The width in columns of the console that the standard error stream shows;
// 0 when it is no console or its width is unknown.
int stderr_columns();

// Drops what was typed on an interactive console and not read yet, so that
// only a key pressed from now on answers the pause.
void drop_typed_ahead();

// Waits for one key press when the standard input is an interactive
// console; returns at once otherwise.
void wait_for_key();

// Whether the program has a console window of its own that closes when it
// ends, as when it was started by a double click, with a keyboard to answer
// a pause.  False in a shell, a pipe or a file.
bool owns_console_window();

// Whether options may also be written the system's own way ("/?").
bool slash_options();

// The current folder, when it is one the system keeps for temporary files
// (a program run from inside a zip file writes there); none otherwise.
std::optional<std::filesystem::path> temporary_current_folder();

// How many bytes one "\n" becomes in a file opened in text mode.
int text_line_end_bytes();

// The command line's arguments, the program's name first, as UTF-8: on
// Windows the wide ones the system keeps, on POSIX systems the bytes given,
// from CP1251 where the console is.
std::vector<std::string> arguments(int argc, char** argv);

// A name that came as UTF-8 (an argument) as the system's path, and back.
// Bytes that are no UTF-8 pass through unchanged on POSIX systems.
std::filesystem::path path_from_utf8(const std::string& utf8_name);

// Opens the file as std::fopen would, its name as the system spells it.
// On a failure errno says why as users can act on it: EISDIR for a folder
// in the way, EBUSY for a file another program holds open (Windows says
// "access denied" for both).
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Opens a table as open_file does, with "rb" to read it or "w" to write it
// (made, or emptied), and never waits for a pipe's other end.  To be read,
// a table is a regular file: a folder, a pipe (FIFO), a socket or a device
// is refused with errno EISDIR, ESPIPE, ENXIO or ENODEV.  To be written, a
// folder (EISDIR), a socket or a pipe that no one reads (ENXIO) is refused;
// a pipe someone reads, and a device, take the table.
std::FILE* open_table(const std::filesystem::path& path, const char* mode);

// The errno of a write that just failed, as users can act on it: EPIPE for
// a pipe whose reader has gone (Windows says "invalid argument").
int write_error(int error_number);

// After a write to `file` failed: empties it when it is a regular file, so
// that the part that reached it cannot pass for a whole file.  A device or a
// pipe is left as it is.
void discard_written(std::FILE* file);

// Leaves the file empty, a regular file (made when there is none), so that
// nothing of an earlier run stays under its name; a device, a pipe or a
// folder in its place is left as it is.  Never waits for a pipe's other end.
// False and errno when the file cannot be opened or emptied.
bool empty_file(const std::filesystem::path& path);

// The path as UTF-8, for messages, pictures and spreadsheets.
std::string path_text(const std::filesystem::path& path);

// Creates the file, which must not exist yet, and opens it for writing in
// binary ("wb"); nullptr and errno (EEXIST when it exists) on a failure.
std::FILE* create_new_file(const std::filesystem::path& path);

// Puts the file `from` in the place of `to`, replacing what is there, in
// one step; false and errno on a failure.
bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether two absolute, normal paths name the same file as the file system
// compares names (case does not count on Windows).
bool same_name(const std::filesystem::path& a, const std::filesystem::path& b);

// Makes the folder, with the folders above it that are missing, and makes
// it the current one; 0, or the errno of the step that failed (ENOTDIR for
// a file in the way).  A folder that exists is used as it is.
int enter_folder(const std::filesystem::path& folder);

// What a file read to be checked turned out to be.
enum class ReadKind {
  kRead,        // a regular file, read whole
  kMissing,     // no such file
  kFolder,      // a folder
  kPipe,        // a named pipe (FIFO)
  kDevice,      // a device (a terminal, /dev/zero, CON)
  kSocket,      // a socket
  kNotRegular,  // something else that is not a regular file
  kTooLarge,    // larger than the limit
  kFailed,      // the system refused to open or read it: error_number
};

struct ReadResult {
  ReadKind kind = ReadKind::kFailed;
  int error_number = 0;    // kFailed: the system's errno
  std::uint64_t size = 0;  // kTooLarge: its size as the system gives it
};

// Reads a file whole into `bytes` when it is a regular file of at most
// `max_bytes`, following links.  It never waits: the file is opened without
// blocking (a pipe without a writer, a terminal or a device opens at once)
// and refused unless it is a regular file, before anything is read from it.
// A file that grows past the limit while it is read is refused too.
ReadResult read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                             std::string& bytes);

// What a folder is taken for: to write its tables, alone, or to read them
// while no one writes them.
enum class FolderUse { kWrite, kRead };

// This process's hold on a folder (see lock_folder), let go when it is
// destroyed.  Not held where the folder could not be locked, and then why.
class FolderLock {
 public:
  struct Hold;  // the system's own: descriptors, a handle

  FolderLock();
  explicit FolderLock(std::unique_ptr<Hold> hold);
  explicit FolderLock(int error_number);  // not held: why
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  [[nodiscard]] bool held() const { return hold_ != nullptr; }
  // Why it is not held: the system's errno (0 when none was given).
  [[nodiscard]] int error_number() const { return error_number_; }

 private:
  std::unique_ptr<Hold> hold_;
  int error_number_ = 0;
};

// Takes the folder for this process, so that runs started in one folder at
// the same time write their tables one after another instead of through
// each other (kWrite), and a reader reads only the whole tables of a run
// (kRead, shared among readers).  When another process holds it, calls
// `on_wait` once and waits for it, with no time limit.  A folder that may be
// written but not read (mode 0300) is locked by its tables instead, named
// in `tables`, in that order, which every run keeps: a writer makes those
// that are missing (empty), a reader locks those there are.  Where there are
// no locks at all (some network file systems), the lock is not held and
// says why.  No other file is created.
FolderLock lock_folder(const std::filesystem::path& folder, FolderUse use,
                       const std::vector<std::filesystem::path>& tables, void (*on_wait)());

}  // namespace platform
