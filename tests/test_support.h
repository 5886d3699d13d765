// Helpers that several test files share.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace test_support {

// The whole file as bytes; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A text file the program wrote, its line ends as "\n" whatever the
// platform writes (CR LF on Windows).
inline std::string read_text_file(const std::filesystem::path& path) {
  std::string text = read_file(path);
#ifdef _WIN32
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf.push_back(text[i]);
  }
  text = std::move(lf);
#endif
  return text;
}

// Where the tests put their scratch folders: $TMPDIR when it is set; else
// the RAM disk /dev/shm when it has room for the 1 GiB tables that some
// tests write (a container's default /dev/shm has 64 MiB); else /tmp.
// On Windows the system's folder for temporary files.
inline std::filesystem::path work_root() {
#ifdef _WIN32
  return std::filesystem::temp_directory_path();
#else
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') {
    return tmpdir;
  }
  constexpr std::uintmax_t needed = std::uintmax_t{3} << 30U;
  std::filesystem::path shm = "/dev/shm";
  std::error_code error;
  if (std::filesystem::is_directory(shm, error)) {
    const std::filesystem::space_info space = std::filesystem::space(shm, error);
    if (!error && space.available >= needed) return shm;
  }
  return "/tmp";
#endif
}

// A new empty folder under work_root(), named `prefix` and six random
// characters; the caller removes it.  Throws when it cannot be made.
inline std::filesystem::path make_work_dir(std::string_view prefix) {
#ifdef _WIN32
  // No mkdtemp: random names until one is new.
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    const std::filesystem::path dir = work_root() / name;
    if (std::filesystem::create_directory(dir)) return dir;
  }
  throw std::filesystem::filesystem_error("make_work_dir", work_root() / prefix,
                                          std::make_error_code(std::errc::file_exists));
#else
  std::string pattern = (work_root() / prefix).string() + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::filesystem::filesystem_error("mkdtemp", pattern,
                                            std::error_code(errno, std::generic_category()));
  }
  return pattern;
#endif
}

}  // namespace test_support
