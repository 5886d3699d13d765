#include "row_formatters.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include "table_file.h"
#include "table_format.h"

namespace table {
namespace {

// Each helper's text: a block of rows as the program writes them, and
// room for the longest row; longer rows go to the file in parts.
constexpr std::size_t kTextBytes = std::size_t{1} << 20;
static_assert(RowFormatters::kBlockRows * 80 < kTextBytes, "a block of usual rows in one text");

}  // namespace

RowFormatters::RowFormatters(std::size_t helpers, std::uint64_t line_end_extra, Progress* progress)
    : helpers_(std::max<std::size_t>(helpers, 1)),
      line_end_extra_(line_end_extra),
      progress_(progress),
      // A block for each helper, one being filled and one ready.
      slots_(helpers_ + 2),
      // Zeroed, so that the pages are there from the start.
      points_(std::make_unique<Point[]>(slots_ * kBlockRows)),
      counts_(slots_, 0),
      texts_(std::make_unique<char[]>(helpers_ * kTextBytes)),
      block_(points_.get()),
      busy_(slots_, false) {}

RowFormatters::~RowFormatters() { (void)finish(); }

bool RowFormatters::start(std::FILE* file, Mark mark,
                          const BlockWriter::StartThread& start_thread) {
  if (!threads_.empty() || !start_thread) return false;
  file_ = file;
  formatted_ = mark;
  written_ = mark;
  for (std::size_t i = 0; i < helpers_; ++i) {
    char* const text = texts_.get() + i * kTextBytes;
    try {
      threads_.push_back(start_thread([this, text] { help(text); }));
    } catch (const std::system_error&) {
      break;  // fewer helpers, or none
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  return !threads_.empty();
}

bool RowFormatters::hand_over(std::size_t count) {
  std::unique_lock lock(mutex_);
  counts_[filling_] = count;
  busy_[filling_] = true;
  ++handed_;
  changed_.notify_all();
  filling_ = static_cast<std::size_t>(handed_ % slots_);
  changed_.wait(lock, [this] { return failed_ || !busy_[filling_]; });
  block_ = points_.get() + filling_ * kBlockRows;
  return !failed_;
}

Mark RowFormatters::formatted() {
  const std::lock_guard lock(mutex_);
  return formatted_;
}

bool RowFormatters::finish() {
  if (!threads_.empty()) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    threads_.clear();  // joins them
  }
  return !failed_;
}

bool RowFormatters::write_in_turn(std::uint64_t n, const char* text, std::size_t size,
                                  std::uint64_t rows, bool last,
                                  std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this, n] { return turn_ == n; });
  const std::uint64_t bytes = size + rows * line_end_extra_;
  if (!failed_ && size > 0) {
    // Only the helper whose turn it is writes: the file is its alone.
    lock.unlock();
    errno = 0;
    const bool ok = std::fwrite(text, 1, size, file_) == size;
    const int error_number = errno;
    lock.lock();
    if (ok) {
      written_.rows += rows;
      written_.bytes += bytes;
      if (progress_ != nullptr) {
        progress_->rows.store(written_.rows, std::memory_order_relaxed);
        progress_->bytes.store(written_.bytes, std::memory_order_relaxed);
      }
    } else {
      failed_ = true;
      failure_ = {{written_.rows + rows, written_.bytes + bytes}, error_number};
    }
  }
  if (last) {
    ++turn_;
    changed_.notify_all();
  }
  return !failed_;
}

void RowFormatters::help(char* text) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return taken_ < handed_ || stopping_; });
    if (taken_ == handed_) return;  // stopping, and nothing is left
    const std::uint64_t n = taken_++;
    const auto slot = static_cast<std::size_t>(n % slots_);
    const Point* const points = points_.get() + slot * kBlockRows;
    const std::size_t count = failed_ ? 0 : counts_[slot];  // after a failure, nothing more goes
    lock.unlock();
    char* out = text;
    std::uint64_t rows = 0;   // in the text
    std::uint64_t bytes = 0;  // of the block, as the file counts them
    for (std::size_t i = 0; i < count; ++i) {
      if (static_cast<std::size_t>(text + kTextBytes - out) < kMaxRowLength) {
        // Rows far longer than usual: this part goes first, in the turn.
        lock.lock();
        (void)write_in_turn(n, text, static_cast<std::size_t>(out - text), rows, false, lock);
        lock.unlock();
        out = text;
        rows = 0;
      }
      char* const end = write_row(out, points[i].t, points[i].x, points[i].y);
      bytes += static_cast<std::uint64_t>(end - out) + line_end_extra_;
      out = end;
      ++rows;
    }
    lock.lock();
    busy_[slot] = false;
    formatted_.rows += count;
    formatted_.bytes += bytes;
    changed_.notify_all();
    (void)write_in_turn(n, text, static_cast<std::size_t>(out - text), rows, true, lock);
  }
}

}  // namespace table
