// Holds a file open and shared with no one, as Excel holds a workbook, so
// that the end-to-end checks meet a table file that cannot be opened.
//
//   hold_file.exe PATH SECONDS
//
// Opens PATH for reading and writing, making it when missing, prints "held"
// and a line feed once it holds it, and lets it go after SECONDS seconds.
// The path comes from the wide command line: any name works, Cyrillic too.
// Exits with 1, and the reason on stderr, when it cannot hold the file.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr unsigned long kMaxSeconds = 24UL * 60 * 60;

// The system's own words for a Windows error, with its number.
void print_error(const char* what, DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // The message ends in CR LF.
  DWORD end = length;
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  (void)std::fprintf(stderr, "hold_file: %s: %.*s (error %lu)\n", what, static_cast<int>(end),
                     length > 0 ? text : "", error);
  if (text != nullptr) LocalFree(text);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) {
    print_error("cannot read the command line", GetLastError());
    return 1;
  }
  unsigned long seconds = 0;
  bool usage = argc != 3;
  if (!usage) {
    wchar_t* end = nullptr;
    seconds = std::wcstoul(argv[2], &end, 10);
    usage = end == argv[2] || *end != L'\0' || argv[2][0] == L'-' || seconds > kMaxSeconds;
  }
  if (usage) {
    (void)std::fprintf(stderr, "usage: hold_file PATH SECONDS (0 to %lu)\n", kMaxSeconds);
    LocalFree(argv);
    return 1;
  }

  HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    print_error("cannot open the file", GetLastError());
    LocalFree(argv);
    return 1;
  }
  // A bare line feed, as a shell reading the line expects.
  (void)_setmode(_fileno(stdout), _O_BINARY);
  (void)std::fputs("held\n", stdout);
  (void)std::fflush(stdout);

  Sleep(static_cast<DWORD>(seconds * 1000));
  CloseHandle(file);
  LocalFree(argv);
  return 0;
}
