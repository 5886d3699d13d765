#include "table_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform.h"

namespace table {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

}  // namespace

TableFile::TableFile(std::string_view file_name, std::string_view title, FileOptions options)
    : file_name_(file_name),
      title_(title_bytes(title)),
      max_bytes_(options.max_bytes),
      progress_(options.progress),
      line_end_extra_(static_cast<std::uint64_t>(platform::text_line_end_bytes() - 1)) {
  // What may fail for want of memory comes first: once the file is made,
  // nothing throws.
  const std::filesystem::path path = platform::path_from_utf8(file_name_);
  buffer_ = std::make_unique<char[]>(kBufferBytes);
  errno = 0;
  file_ = platform::open_file(path, "w");
  if (file_ == nullptr) {
    fail(Operation::kCreate, errno);
    return;
  }
  // The buffer does the buffering; the stream passes it straight on.
  (void)std::setvbuf(file_, nullptr, _IONBF, 0);  // if refused, the stream buffers too
  next_ = buffer_.get();
  free_ = kBufferBytes;
  write_title();
}

TableFile::~TableFile() {
  if (!closed_) (void)close();
}

void TableFile::write_title() {
  // The title is a line like the rows, within the same limit; a file too
  // small for it holds nothing, and takes no row either.
  const std::string_view bytes = title_;
  const std::uint64_t length = bytes.size() + line_end_extra_;
  if (bytes.size() > free_ || written_ + length > max_bytes_) {
    cut_ = true;
    full_ = true;
    free_ = 0;
    return;
  }
  std::memcpy(next_, bytes.data(), bytes.size());
  next_ += bytes.size();
  free_ -= bytes.size();
  written_ += length;
}

bool TableFile::drain() {
  if (file_ == nullptr) return false;
  const auto pending = static_cast<std::size_t>(next_ - buffer_.get());
  if (pending > 0) {
    errno = 0;
    if (std::fwrite(buffer_.get(), 1, pending, file_) != pending) {
      fail(Operation::kWrite, errno);
      return false;
    }
  }
  next_ = buffer_.get();
  free_ = full_ ? 0 : kBufferBytes;
  publish();
  return !full_;
}

void TableFile::publish() {
  if (progress_ == nullptr) return;
  progress_->rows.store(rows_, std::memory_order_relaxed);
  progress_->bytes.store(written_, std::memory_order_relaxed);
}

Outcome TableFile::close() {
  if (!closed_) {
    closed_ = true;
    // drain() closes the file itself when the write fails.
    if (file_ != nullptr) (void)drain();
    if (file_ != nullptr) {
      std::FILE* const file = file_;
      file_ = nullptr;
      errno = 0;
      if (std::fclose(file) != 0) fail(Operation::kClose, errno);
    }
    if (progress_ != nullptr) progress_->done.store(true, std::memory_order_release);
  }
  Outcome outcome;
  outcome.ending = failed_ != Operation::kNone ? Ending::kFailed
                   : cut_                      ? Ending::kCut
                                               : Ending::kComplete;
  outcome.failed = failed_;
  outcome.error_number = error_number_;
  outcome.max_bytes = max_bytes_;
  outcome.rows = rows_;
  outcome.bytes = written_;
  return outcome;
}

void TableFile::fail(Operation operation, int error_number) {
  if (failed_ == Operation::kNone) {  // the first failure is the one that counts
    failed_ = operation;
    error_number_ = error_number;
  }
  if (file_ != nullptr) {
    // What reached the file of a table that could not be written whole
    // would pass for the table.
    if (operation == Operation::kWrite) platform::discard_written(file_);
    (void)std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace table
