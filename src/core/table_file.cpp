#include "table_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform.h"

namespace table {
namespace {

// The buffer of a table written in turn; of one written by a thread of
// its own, the blocks that take turns (fewer and the formatting waits on
// the writes, more and they fall out of the caches): sizes as measured best
// on a RAM disk, and the same memory for a table of any length.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kBlockBytes = std::size_t{512} << 10;
constexpr std::size_t kBlocks = 3;

}  // namespace

TableFile::TableFile(std::string_view file_name, std::string_view title, FileOptions options)
    : file_name_(file_name),
      title_(title_bytes(title)),
      max_bytes_(options.max_bytes),
      progress_(options.progress),
      line_end_extra_(static_cast<std::uint64_t>(platform::text_line_end_bytes() - 1)),
      start_writer_(std::move(options.start_writer)),
      blocks_(start_writer_ && options.formatters == 0 ? kBlockBytes : kBufferBytes,
              start_writer_ && options.formatters == 0 ? kBlocks : 1, options.progress),
      formatters_(start_writer_ && options.formatters > 0
                      ? std::make_unique<RowFormatters>(options.formatters, line_end_extra_,
                                                        options.progress)
                      : nullptr) {
  // What may fail for want of memory comes first: once the file is made,
  // nothing throws.
  const std::filesystem::path path = platform::path_from_utf8(file_name_);
  errno = 0;
  file_ = platform::open_file(path, "w");
  if (file_ == nullptr) {
    fail(Operation::kCreate, errno);
    return;
  }
  // The buffer does the buffering; the stream passes it straight on.
  (void)std::setvbuf(file_, nullptr, _IONBF, 0);  // if refused, the stream buffers too
  next_ = blocks_.block();
  free_ = blocks_.block_bytes();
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

bool TableFile::drain(bool last) {
  if (file_ == nullptr) return false;
  const bool first = !last && !full_ && !writer_tried_;
  if (first) {
    // The table goes on past its first buffer: the writes may overlap the
    // formatting from here on.
    writer_tried_ = true;
    if (start_writer_ && !formatters_) blocks_.start(file_, start_writer_);
  }
  const auto pending = static_cast<std::size_t>(next_ - blocks_.block());
  bool written = blocks_.hand_over(file_, pending, {rows_, written_});
  if (written && last) written = blocks_.finish();
  if (!written) {
    // The outcome counts what had been accepted when the write failed.
    const BlockWriter::Failure& failure = blocks_.failure();
    rows_ = failure.mark.rows;
    written_ = failure.mark.bytes;
    fail(Operation::kWrite, failure.error_number);
    return false;
  }
  next_ = blocks_.block();
  free_ = full_ ? 0 : blocks_.block_bytes();
  if (first && formatters_ && formatters_->start(file_, {rows_, written_}, start_writer_)) {
    // From here on the formatters format the rows, the first buffer being
    // in the file.
    formatting_ = true;
    return next_points();
  }
  return !full_;
}

bool TableFile::make_room() { return formatting_ ? next_points() : drain(); }

bool TableFile::hand_over_points() {
  const auto count = static_cast<std::size_t>(points_ - formatters_->block());
  rows_ += count;
  points_ = nullptr;
  points_free_ = 0;
  return formatters_->hand_over(count);
}

bool TableFile::next_points() {
  if (points_ != nullptr && !hand_over_points()) return stop_formatting();
  // Whether the rows of one more block could take the file past its size
  // limit, at the longest: the bytes of the rows formatted so far are
  // known, the others are counted at the longest.
  const Mark known = formatters_->formatted();
  const std::uint64_t longest = kMaxRowLength + line_end_extra_;
  const std::uint64_t unknown = rows_ - known.rows + RowFormatters::kBlockRows;
  if (known.bytes + unknown * longest <= max_bytes_) {
    points_ = formatters_->block();
    points_free_ = RowFormatters::kBlockRows;
    return true;
  }
  return stop_formatting();
}

bool TableFile::stop_formatting() {
  formatting_ = false;
  points_ = nullptr;
  points_free_ = 0;
  if (!formatters_->finish()) {
    // The outcome counts what had been accepted when the write failed.
    const BlockWriter::Failure& failure = formatters_->failure();
    rows_ = failure.mark.rows;
    written_ = failure.mark.bytes;
    fail(Operation::kWrite, failure.error_number);
    return false;
  }
  rows_ = formatters_->written().rows;
  written_ = formatters_->written().bytes;
  return true;  // the rows are formatted into the buffer from here on
}

Outcome TableFile::close() {
  if (!closed_) {
    closed_ = true;
    if (formatting_) {
      (void)hand_over_points();
      (void)stop_formatting();  // which closes the file when a write failed
    }
    // drain() closes the file itself when the write fails.
    if (file_ != nullptr) (void)drain(true);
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
