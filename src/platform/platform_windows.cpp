// The console on Windows.
//
// Names pass as UTF-16, as the system keeps them: the arguments come from
// the wide command line, files open by their wide names.
//
// The runtime library is switched to the Russian locale, and the console's
// input and output code pages to 1251 for the run (and back at exit), so the
// program's CP1251 bytes show as Cyrillic.  Files and the console are text
// streams: every "\n" becomes CR LF.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform.h"

namespace platform {
namespace {

constexpr UINT kCp1251 = 1251;

UINT g_saved_output_cp = 0;
UINT g_saved_input_cp = 0;

void restore_code_pages() {
  if (g_saved_output_cp != 0) SetConsoleOutputCP(g_saved_output_cp);
  if (g_saved_input_cp != 0) SetConsoleCP(g_saved_input_cp);
}

// Ctrl+C, Ctrl+Break, a closed window, a logoff: the console gets its code
// pages back, and the default handling ends the program.
BOOL WINAPI restore_on_signal(DWORD /*event*/) {
  restore_code_pages();
  return FALSE;
}

bool is_modifier(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

}  // namespace

void start_console() {
  // Unlike POSIX systems, nothing to guard here: the standard streams are
  // the handles the process was given, which no file the program opens
  // ever becomes (the runtime keeps descriptors 0 to 2 for them even when
  // they are missing), and a closed pipe or a full disk only fail the write.
  (void)std::setlocale(LC_ALL, "Russian");
  // Numbers from a file are read as its bytes, so that a UTF-16 file and its
  // byte-order mark arrive whole; typed ones keep the console's text mode.
  DWORD input_mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &input_mode) == 0) {
    (void)_setmode(_fileno(stdin), _O_BINARY);
  }
  // Without a console (output redirected, no window) these fail and change
  // nothing; the bytes are CP1251 either way.
  g_saved_output_cp = GetConsoleOutputCP();
  g_saved_input_cp = GetConsoleCP();
  if (g_saved_output_cp != 0 || g_saved_input_cp != 0) {
    SetConsoleOutputCP(kCp1251);
    SetConsoleCP(kCp1251);
    (void)std::atexit(restore_code_pages);
    (void)SetConsoleCtrlHandler(restore_on_signal, TRUE);
  }
}

bool console_is_utf8() { return false; }

unsigned usable_cores() { return std::max(1U, std::thread::hardware_concurrency()); }

bool stderr_is_terminal() {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  return error != INVALID_HANDLE_VALUE && error != nullptr && GetConsoleMode(error, &mode) != 0;
}

bool stdin_is_terminal() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  return input != INVALID_HANDLE_VALUE && input != nullptr && GetConsoleMode(input, &mode) != 0;
}

int stderr_columns() {
  // The console wraps a line at the width of its buffer, which may be wider
  // than its window (then it scrolls sideways instead).
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (error == INVALID_HANDLE_VALUE || error == nullptr ||
      GetConsoleScreenBufferInfo(error, &info) == 0) {
    return 0;
  }
  return std::max<int>(info.dwSize.X, 0);
}

void drop_typed_ahead() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input != INVALID_HANDLE_VALUE && input != nullptr && GetConsoleMode(input, &mode) != 0) {
    FlushConsoleInputBuffer(input);
  }
}

void wait_for_key() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || input == nullptr || !GetConsoleMode(input, &mode)) {
    return;  // redirected: nobody to press a key
  }
  // A key press, as the command interpreter's "pause" takes it: the first
  // key that goes down, other than a lone modifier.
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !is_modifier(record.Event.KeyEvent.wVirtualKeyCode)) {
      // The rest of that key (its release, the characters of a dead key or
      // of an input method) is not left for the command interpreter.
      Sleep(30);
      FlushConsoleInputBuffer(input);
      return;
    }
  }
}

int text_line_end_bytes() { return 2; }

bool owns_console_window() {
  // Started by a double click, the program is its console's only process;
  // from cmd or PowerShell the shell is there too.
  DWORD processes[2] = {};
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  return GetConsoleProcessList(processes, 2) == 1 && input != INVALID_HANDLE_VALUE &&
         input != nullptr && GetConsoleMode(input, &mode) != 0;
}

bool slash_options() { return true; }

namespace {

std::string utf8_of(const wchar_t* wide, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), size, nullptr, nullptr);
  return text;
}

}  // namespace

std::vector<std::string> arguments(int argc, char** argv) {
  // The wide command line is what the user typed, whatever the code page;
  // the narrow argv has lost every character the ANSI code page lacks.
  int count = 0;
  LPWSTR* const wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8_arguments;
  if (wide == nullptr || count != argc) {
    for (int i = 0; i < argc; ++i) {
      const int length = MultiByteToWideChar(CP_ACP, 0, argv[i], -1, nullptr, 0);
      std::wstring text(static_cast<std::size_t>(std::max(length, 1)), L'\0');
      MultiByteToWideChar(CP_ACP, 0, argv[i], -1, text.data(), length);
      utf8_arguments.push_back(utf8_of(text.c_str(), static_cast<int>(std::wcslen(text.c_str()))));
    }
  } else {
    for (int i = 0; i < count; ++i) {
      utf8_arguments.push_back(utf8_of(wide[i], static_cast<int>(std::wcslen(wide[i]))));
    }
  }
  if (wide != nullptr) LocalFree(wide);
  return utf8_arguments;
}

std::filesystem::path path_from_utf8(const std::string& utf8_name) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8_name.data(),
                                         static_cast<int>(utf8_name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8_name.data(), static_cast<int>(utf8_name.size()),
                        wide.data(), length);
  }
  return wide;
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  errno = 0;
  std::FILE* const file = _wfopen(path.c_str(), wide_mode.c_str());
  if (file != nullptr || errno != EACCES) return file;
  // "Access denied" covers what a user must be told apart: a file that
  // another program (a spreadsheet, say) holds open, and a folder in the way.
  const unsigned long system_error = _doserrno;
  if (system_error == ERROR_SHARING_VIOLATION || system_error == ERROR_LOCK_VIOLATION) {
    errno = EBUSY;
    return nullptr;
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
  }
  return nullptr;
}

int write_error(int error_number) {
  const unsigned long system_error = _doserrno;
  if (error_number == EINVAL &&
      (system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
       system_error == ERROR_PIPE_NOT_CONNECTED)) {
    return EPIPE;
  }
  return error_number;
}

void discard_written(std::FILE* file) {
  const int descriptor = _fileno(file);
  if (descriptor < 0) return;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime gives the handle as an integer
  auto* const handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK) {
    (void)_chsize(descriptor, 0);
  }
}

namespace {

// The name of the current folder's lock: the folder's volume and its number
// there, the same whatever path leads to it (a drive letter, a network
// share, another case); where those cannot be read, a hash of its full path
// in lower case.
std::wstring folder_lock_name(const std::filesystem::path& path) {
  std::wstring name = L"Global\\trajectory-folder-";
  HANDLE folder = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known =
      folder != INVALID_HANDLE_VALUE && GetFileInformationByHandle(folder, &info) != 0;
  if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  if (known) {
    name += std::to_wstring(info.dwVolumeSerialNumber) + L"-" +
            std::to_wstring((std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow);
    return name;
  }
  std::wstring full(32768, L'\0');
  const DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return {};
  CharLowerBuffW(full.data(), length);
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (DWORD i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<std::uint16_t>(full[i])) * 1099511628211ULL;
  }
  return name + L"path-" + std::to_wstring(hash);
}

}  // namespace

// The mutex, owned by the thread that took it, which lets it go.
struct FolderLock::Hold {
  explicit Hold(HANDLE owned) : mutex(owned) {}
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  Hold(Hold&&) = delete;
  Hold& operator=(Hold&&) = delete;
  ~Hold() {
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  HANDLE mutex;
};

FolderLock::FolderLock() = default;
FolderLock::FolderLock(std::unique_ptr<Hold> hold) : hold_(std::move(hold)) {}
FolderLock::FolderLock(int error_number) : error_number_(error_number) {}
FolderLock::FolderLock(FolderLock&& other) noexcept = default;
FolderLock::~FolderLock() = default;

// A named mutex, since a folder cannot be locked itself: the system lets it
// go with the process, whatever way that ends.
// A named mutex of the folder, which needs no listing of it: readers and
// writers alike take it in turn.
FolderLock lock_folder(const std::filesystem::path& folder, FolderUse /*use*/,
                       const std::vector<std::filesystem::path>& /*tables*/, void (*on_wait)()) {
  const std::wstring name = folder_lock_name(folder);
  if (name.empty()) return FolderLock(ENAMETOOLONG);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return FolderLock(EACCES);  // another user's run holds the name
  DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_TIMEOUT) {
    if (on_wait != nullptr) on_wait();
    waited = WaitForSingleObject(mutex, INFINITE);
  }
  // Abandoned: the run that held it ended without letting it go.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return FolderLock(EIO);
  }
  return FolderLock(std::make_unique<FolderLock::Hold>(mutex));
}

std::optional<std::filesystem::path> temporary_current_folder() {
  wchar_t temporary[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (length == 0 || length > MAX_PATH || error) return std::nullopt;
  // Case does not count in Windows names.
  const std::wstring prefix = std::filesystem::path(temporary).lexically_normal().native();
  const std::wstring folder = current.lexically_normal().native();
  if (folder.size() < prefix.size() ||
      CompareStringOrdinal(folder.data(), static_cast<int>(prefix.size()), prefix.data(),
                           static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL) {
    return std::nullopt;
  }
  return current;
}

std::FILE* open_table(const std::filesystem::path& path, const char* mode) {
  // A device (NUL, CON) or a pipe opens at once here; one is refused as a
  // table to be read once it is open.
  std::FILE* const file = open_file(path, mode);
  if (file == nullptr || mode[0] == 'w') return file;
  struct _stat64 status {};
  if (_fstat64(_fileno(file), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG) {
    return file;
  }
  (void)std::fclose(file);
  errno = (status.st_mode & _S_IFMT) == _S_IFIFO ? ESPIPE : ENODEV;
  return nullptr;
}

bool empty_file(const std::filesystem::path& path) {
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return false;
  struct _stat64 status {};
  bool emptied = _fstat64(fd, &status) == 0;
  if (emptied && (status.st_mode & _S_IFMT) == _S_IFREG) emptied = _chsize_s(fd, 0) == 0;
  const int error_number = errno;
  (void)_close(fd);
  errno = error_number;
  return emptied;
}

std::string path_text(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  return utf8_of(wide.data(), static_cast<int>(wide.size()));
}

std::FILE* create_new_file(const std::filesystem::path& path) {
  const int fd =
      _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* const file = _wfdopen(fd, L"wb");
  if (file == nullptr) {
    const int error_number = errno;
    (void)_close(fd);
    (void)DeleteFileW(path.c_str());  // made just now, and empty
    errno = error_number;
  }
  return file;
}

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
  switch (GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EBUSY;  // a spreadsheet holds the old file open
      break;
    case ERROR_ACCESS_DENIED:
      errno = EACCES;
      break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_WRITE_PROTECT:
      errno = EROFS;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      errno = ENAMETOOLONG;
      break;
    default:
      errno = EIO;
  }
  return false;
}

int enter_folder(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    std::error_code error;
    if (std::filesystem::is_directory(made, error)) continue;
    if (_wmkdir(made.c_str()) != 0 && errno != EEXIST) return errno;
  }
  return _wchdir(folder.c_str()) == 0 ? 0 : errno;
}

bool same_name(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::wstring& x = a.native();
  const std::wstring& y = b.native();
  return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(),
                              static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

ReadResult read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                             std::string& bytes) {
  bytes.clear();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {.kind = ReadKind::kFolder};
  }
  // Shared for reading and writing, as a student's editor may hold it; a
  // pipe or a device (CON, NUL) opens at once and is told by its type.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        return {.kind = ReadKind::kMissing};
      case ERROR_ACCESS_DENIED:
        return {.kind = ReadKind::kFailed, .error_number = EACCES};
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
        return {.kind = ReadKind::kFailed, .error_number = EBUSY};
      case ERROR_PIPE_BUSY:
        return {.kind = ReadKind::kPipe};
      default:
        return {.kind = ReadKind::kFailed, .error_number = EIO};
    }
  }
  struct Closer {
    explicit Closer(HANDLE held) : handle(held) {}
    HANDLE handle;
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    Closer(Closer&&) = delete;
    Closer& operator=(Closer&&) = delete;
    ~Closer() { (void)CloseHandle(handle); }
  } const closer{file};
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      return {.kind = ReadKind::kPipe};
    case FILE_TYPE_CHAR:
      return {.kind = ReadKind::kDevice};
    default:
      return {.kind = ReadKind::kNotRegular};
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) == 0) return {.kind = ReadKind::kFailed, .error_number = EIO};
  const auto total = static_cast<std::uint64_t>(size.QuadPart);
  if (total > max_bytes) return {.kind = ReadKind::kTooLarge, .size = total};
  bytes.resize(static_cast<std::size_t>(total));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > max_bytes) {  // it grew past the limit
        bytes.clear();
        return {.kind = ReadKind::kTooLarge, .size = filled};
      }
      bytes.resize(static_cast<std::size_t>(
          std::min<std::uint64_t>(max_bytes + 1, filled + (std::size_t{1} << 16))));
    }
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1U << 30));
    DWORD got = 0;
    if (ReadFile(file, bytes.data() + filled, want, &got, nullptr) == 0) {
      bytes.clear();
      return {.kind = ReadKind::kFailed, .error_number = EIO};
    }
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return {.kind = ReadKind::kRead};
}

}  // namespace platform
