#include "console.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "cp1251.h"
#include "platform.h"
#include "utf8.h"

namespace console {
namespace {

std::optional<Failure> g_first_failure;

// The first `characters` characters of the text (an invalid byte counted as
// one), all of it when it is shorter.
std::string_view first_characters(std::string_view utf8_text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < characters && at < utf8_text.size(); ++n) {
    at += std::max<std::size_t>(1, utf8::next(utf8_text, at).length);
  }
  return utf8_text.substr(0, at);
}

}  // namespace

bool write(Stream stream, std::string_view utf8_text) {
  std::FILE* const file = stream == Stream::kOut ? stdout : stderr;
  std::FILE* const other = stream == Stream::kOut ? stderr : stdout;
  (void)std::fflush(other);
  const std::string cp1251_text =
      platform::console_is_utf8() ? std::string() : cp1251::from_utf8(utf8_text);
  const std::string_view bytes = platform::console_is_utf8() ? utf8_text : cp1251_text;
  errno = 0;
  const bool taken =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  if (!taken && !g_first_failure) g_first_failure = Failure{stream, platform::write_error(errno)};
  return taken;
}

std::optional<Failure> first_failure() { return g_first_failure; }

quoting::Source typed_encoding() {
  return platform::console_is_utf8() ? quoting::Source::kUtf8 : quoting::Source::kCp1251;
}

void pause(std::string_view utf8_invitation) {
  // A key typed before the invitation (a second Enter after the numbers)
  // does not answer it.
  platform::drop_typed_ahead();
  write(Stream::kOut, utf8_invitation);
  platform::wait_for_key();
  write(Stream::kOut, "\n");
}

std::chrono::milliseconds ProgressLine::until_due() const {
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_ - Clock::now());
  return std::max(wait, std::chrono::milliseconds(0));
}

void pause_if_own_window(std::string_view utf8_invitation) {
  if (platform::owns_console_window()) pause(utf8_invitation);
}

void ProgressLine::show(std::string_view utf8_line) {
  const std::size_t room = line_room();
  utf8_line = first_characters(utf8_line, room);
  std::string line(1, '\r');
  line += utf8_line;
  const std::size_t length = utf8::length(utf8_line);
  // Spaces over the rest of a longer line drawn before.
  if (length < shown_) line.append(std::min(shown_, room) - length, ' ');
  write(Stream::kErr, line);
  shown_ = std::max(shown_, length);
  next_ = Clock::now() + std::chrono::milliseconds(500);
}

void ProgressLine::erase() {
  if (shown_ == 0) return;
  std::string blank(std::min(shown_, line_room()) + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  write(Stream::kErr, blank);
  shown_ = 0;
}

std::size_t ProgressLine::line_room() {
  // The last column is left free: a console may wrap on reaching it.
  const int columns = platform::stderr_columns();
  return columns > 1 ? static_cast<std::size_t>(columns - 1) : std::string_view::npos;
}

}  // namespace console
