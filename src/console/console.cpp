#include "console.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cp1251.h"
#include "platform.h"
#include "utf8.h"

namespace console {

void write(Stream stream, std::string_view utf8_text) {
  std::FILE* const file = stream == Stream::kOut ? stdout : stderr;
  std::FILE* const other = stream == Stream::kOut ? stderr : stdout;
  (void)std::fflush(other);
  if (platform::console_is_utf8()) {
    (void)std::fwrite(utf8_text.data(), 1, utf8_text.size(), file);
  } else {
    const std::string cp1251_text = cp1251::from_utf8(utf8_text);
    (void)std::fwrite(cp1251_text.data(), 1, cp1251_text.size(), file);
  }
  (void)std::fflush(file);
}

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
  std::string line(1, '\r');
  line += utf8_line;
  const std::size_t length = utf8::length(utf8_line);
  if (length < shown_) line.append(shown_ - length, ' ');
  write(Stream::kErr, line);
  shown_ = std::max(shown_, length);
  next_ = Clock::now() + std::chrono::milliseconds(500);
}

void ProgressLine::erase() {
  if (shown_ == 0) return;
  std::string blank(shown_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  write(Stream::kErr, blank);
  shown_ = 0;
}

}  // namespace console
