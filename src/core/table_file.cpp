#include "table_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <utility>

#include "platform.h"

namespace table {
namespace {

// The buffer of a table formatted by the caller: writes of this size, as
// measured best on a RAM disk.  With workers it only takes the first rows
// and the last before the size limit: a smaller one will do.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kFirstBufferBytes = std::size_t{256} << 10;

// The workers' blocks: points of this many rows, a text with room for as
// many usual rows (longer ones are formatted by the caller as the block is
// written), and enough of them on their way for a table's rows to be
// formatted by a few workers at once.  The same memory for a table of any
// length.
constexpr std::size_t kBlockRows = std::size_t{1} << 12;
constexpr std::size_t kBlockTextBytes = kBlockRows * 72;
constexpr std::size_t kBlocksOnTheirWay = 8;
static_assert(kBlockTextBytes > 2 * kMaxRowLength, "a text holds more than one row of any length");

}  // namespace

TableFile::TableFile(std::string_view file_name, std::string_view title, FileOptions options)
    : file_name_(file_name),
      title_(title_bytes(title)),
      max_bytes_(options.max_bytes),
      progress_(options.progress),
      line_end_extra_(static_cast<std::uint64_t>(platform::text_line_end_bytes() - 1)),
      workers_(options.workers != nullptr && options.workers->capacity() > 0 ? options.workers
                                                                             : nullptr),
      buffer_(workers_ != nullptr ? kFirstBufferBytes : kBufferBytes) {
  // What may fail for want of memory comes first: once the file is made,
  // nothing throws.
  const std::filesystem::path path = platform::path_from_utf8(file_name_);
  errno = 0;
  file_ = platform::open_table(path, "w");
  if (file_ == nullptr) {
    fail(Operation::kCreate, errno);
    return;
  }
  // The buffer does the buffering; the stream passes it straight on.
  (void)std::setvbuf(file_, nullptr, _IONBF, 0);  // if refused, the stream buffers too
  next_ = buffer_.data();
  free_ = buffer_.size();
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

bool TableFile::write(const char* bytes, std::size_t size, std::uint64_t rows,
                      std::uint64_t file_bytes) {
  if (write_failed_.load(std::memory_order_relaxed)) return false;
  const std::uint64_t rows_then = in_file_rows_.load(std::memory_order_relaxed) + rows;
  const std::uint64_t bytes_then = in_file_bytes_.load(std::memory_order_relaxed) + file_bytes;
  if (size > 0) {
    errno = 0;
    if (std::fwrite(bytes, 1, size, file_) != size) {
      // The outcome counts what had been accepted when the write failed.
      write_failure_ = {rows_then, bytes_then, errno};
      write_failed_.store(true, std::memory_order_relaxed);
      return false;
    }
  }
  in_file_rows_.store(rows_then, std::memory_order_relaxed);
  in_file_bytes_.store(bytes_then, std::memory_order_relaxed);
  if (progress_ != nullptr) {
    progress_->rows.store(rows_then, std::memory_order_relaxed);
    progress_->bytes.store(bytes_then, std::memory_order_relaxed);
  }
  return true;
}

void TableFile::take_write_failure() {
  rows_ = write_failure_.rows;
  written_ = write_failure_.bytes;
  fail(Operation::kWrite, write_failure_.error_number);
}

bool TableFile::drain(bool last) {
  const auto size = static_cast<std::size_t>(next_ - buffer_.data());
  // The buffer holds every row accepted and every byte counted that are
  // not yet in the file.
  if (file_ == nullptr) return false;
  if (!write(buffer_.data(), size, rows_ - in_file_rows_, written_ - in_file_bytes_)) {
    take_write_failure();
    return false;
  }
  next_ = buffer_.data();
  free_ = full_ ? 0 : buffer_.size();
  const bool first = !drained_once_;
  drained_once_ = true;
  if (first && !last && !full_ && workers_ != nullptr) {
    // The table goes on past its first buffer: from here on the workers
    // format its rows.
    try {
      std::vector<Block> blocks(kBlocksOnTheirWay);
      for (Block& b : blocks) {
        b.points.resize(kBlockRows);
        b.text.resize(kBlockTextBytes);
      }
      blocks_ = std::make_unique<flow::Pipeline<Block>>(
          workers_, std::move(blocks),
          flow::Pipeline<Block>::Stages{.work = [](Block& b) { format(b, 0); },
                                        .sink = [this](Block& b) { (void)write_block(b); }});
    } catch (const std::bad_alloc&) {
      return true;  // no memory for them: the rows are formatted here
    }
    formatting_ = true;
    return next_points();
  }
  return !full_;
}

bool TableFile::make_room() { return formatting_ ? next_points() : drain(); }

void TableFile::format(Block& block, std::size_t from) {
  char* out = block.text.data();
  const char* const last = block.text.data() + block.text.size() - kMaxRowLength;
  std::size_t i = from;
  for (; i < block.count && out <= last; ++i) {
    const Point& p = block.points[i];
    out = write_row(out, p.t, p.x, p.y);
  }
  block.text_size = static_cast<std::size_t>(out - block.text.data());
  block.formatted = i;
}

bool TableFile::write_block(Block& block) {
  std::size_t done = 0;
  for (;;) {
    const std::uint64_t rows = block.formatted - done;
    if (!write(block.text.data(), block.text_size, rows,
               block.text_size + rows * line_end_extra_)) {
      return false;
    }
    done = block.formatted;
    if (done == block.count) return true;
    format(block, done);  // rows far longer than usual: the rest, here
  }
}

void TableFile::hand_over_block() {
  if (block_ == nullptr) return;
  const auto count = static_cast<std::size_t>(points_ - block_->points.data());
  block_->count = count;
  rows_ += count;
  blocks_->push();
  block_ = nullptr;
  points_ = nullptr;
  points_free_ = 0;
}

bool TableFile::next_points() {
  hand_over_block();
  // Whether the rows of one more block could take the file past its size
  // limit, at the longest: the bytes of the rows in the file are known,
  // the others are counted at the longest.
  const std::uint64_t longest = kMaxRowLength + line_end_extra_;
  const std::uint64_t unknown = rows_ - in_file_rows_.load(std::memory_order_relaxed) + kBlockRows;
  if (in_file_bytes_.load(std::memory_order_relaxed) + unknown * longest > max_bytes_ ||
      write_failed_.load(std::memory_order_relaxed)) {
    return stop_formatting();
  }
  block_ = blocks_->free_item();
  points_ = block_->points.data();
  points_free_ = kBlockRows;
  return true;
}

bool TableFile::stop_formatting() {
  hand_over_block();
  formatting_ = false;
  blocks_->finish();
  blocks_.reset();
  if (write_failed_.load(std::memory_order_relaxed)) {
    take_write_failure();
    return false;
  }
  rows_ = in_file_rows_;
  written_ = in_file_bytes_;
  if (buffer_.size() < kBufferBytes) {
    // Formatted here again to the end: in writes of the usual size, where
    // there is memory for them.
    try {
      std::vector<char>(kBufferBytes).swap(buffer_);
    } catch (const std::bad_alloc&) {
    }
    next_ = buffer_.data();
    free_ = buffer_.size();
  }
  return true;
}

Outcome TableFile::close() {
  if (!closed_) {
    closed_ = true;
    if (formatting_) (void)stop_formatting();  // the block being filled goes too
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

int leave_empty(std::string_view file_name) noexcept {
  try {
    errno = 0;
    if (platform::empty_file(platform::path_from_utf8(std::string(file_name)))) return 0;
    return errno != 0 ? errno : EIO;
  } catch (const std::bad_alloc&) {  // not even the name could be made
    return ENOMEM;
  } catch (...) {
    return EIO;
  }
}

}  // namespace table
