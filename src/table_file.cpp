#include "table_file.h"

#include <cerrno>
#include <cstring>

#include "console.h"
#include "platform.h"

namespace table {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

constexpr cp1251::Text kCannotCreate{"Ошибка: не удалось создать файл "};
constexpr cp1251::Text kCannotWrite{"Ошибка: не удалось записать файл "};

}  // namespace

TableFile::TableFile(std::string file_name, std::uint64_t max_bytes)
    : file_name_(std::move(file_name)),
      max_bytes_(max_bytes),
      line_end_extra_(static_cast<std::uint64_t>(platform::text_line_end_bytes() - 1)) {
  errno = 0;
  file_ = std::fopen(file_name_.c_str(), "w");
  if (file_ == nullptr) {
    fail(kCannotCreate, errno);
    return;
  }
  // The buffer below does the buffering; the stream passes it straight on.
  (void)std::setvbuf(file_, nullptr, _IONBF, 0);  // if refused, the stream buffers too
  buffer_ = std::make_unique<char[]>(kBufferBytes);
  next_ = buffer_.get();
  free_ = kBufferBytes;
}

TableFile::~TableFile() {
  if (file_ != nullptr) (void)std::fclose(file_);  // only after a failure already reported
}

void TableFile::write_title(std::string_view cp1251_title) {
  if (!writable()) return;
  // Titles are short; the buffer is empty when the title is written.
  std::memcpy(next_, cp1251_title.data(), cp1251_title.size());
  next_ += cp1251_title.size();
  free_ -= cp1251_title.size();
  written_ += cp1251_title.size() + line_end_extra_;
}

bool TableFile::drain() {
  if (file_ == nullptr) return false;
  const auto pending = static_cast<std::size_t>(next_ - buffer_.get());
  if (pending > 0) {
    errno = 0;
    if (std::fwrite(buffer_.get(), 1, pending, file_) != pending) {
      fail(kCannotWrite, errno);
      return false;
    }
  }
  next_ = buffer_.get();
  free_ = kBufferBytes;
  return true;
}

Outcome TableFile::close() {
  // drain() closes the file itself when the write fails.
  if (file_ != nullptr && drain()) {
    std::FILE* const file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) fail(kCannotWrite, errno);
  }
  if (failed_) return Outcome::kFailed;
  return cut_ ? Outcome::kCut : Outcome::kComplete;
}

void TableFile::fail(std::string_view what, int error_number) {
  failed_ = true;
  if (file_ != nullptr) {
    (void)std::fclose(file_);  // the first failure is the one reported
    file_ = nullptr;
  }
  std::string message(what);
  message += file_name_;
  if (error_number != 0) {
    message += ": ";
    message += std::strerror(error_number);
  }
  message += '\n';
  console::write(console::Stream::kErr, message);
}

}  // namespace table
