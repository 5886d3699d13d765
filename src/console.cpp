/*
 * Writes CP1251 text to stdout or stderr, recoded first when the console is UTF-8, and builds the
 * key-press pause on the same function. Failed writes are ignored.
 */
#include "console.h"

#include <cstdio>
#include <string>

#include "cp1251.h"
#include "platform.h"

namespace console {

void write(Stream stream, std::string_view cp1251_text) {
  std::FILE* const file = stream == Stream::kOut ? stdout : stderr;
  std::FILE* const other = stream == Stream::kOut ? stderr : stdout;
  (void)std::fflush(other);
  if (platform::console_is_utf8()) {
    const std::string utf8 = cp1251::to_utf8(cp1251_text);
    (void)std::fwrite(utf8.data(), 1, utf8.size(), file);
  } else {
    (void)std::fwrite(cp1251_text.data(), 1, cp1251_text.size(), file);
  }
  (void)std::fflush(file);
}

void pause(std::string_view cp1251_invitation) {
  // write flushes, so the invitation is out before the wait begins.
  write(Stream::kOut, cp1251_invitation);
  platform::wait_for_key();
  write(Stream::kOut, "\n");
}

}  // namespace console
