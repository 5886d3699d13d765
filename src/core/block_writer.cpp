#include "block_writer.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include "table_file.h"

namespace table {

BlockWriter::BlockWriter(std::size_t block_bytes, std::size_t blocks, Progress* progress)
    : block_bytes_(block_bytes),
      blocks_(std::max<std::size_t>(blocks, 1)),
      progress_(progress),
      // Zeroed, so that the pages are there from the start: a table takes
      // the same memory whether it ends within its first block or not.
      memory_(std::make_unique<char[]>(block_bytes * blocks_)),
      pending_(blocks_) {}

BlockWriter::~BlockWriter() { (void)finish(); }

void BlockWriter::start(std::FILE* file, const StartThread& start_thread) {
  if (started_ || blocks_ < 2) return;
  started_ = true;
  try {
    thread_ = start_thread([this, file] { write_in_turn(file); });
  } catch (const std::system_error&) {
    // No thread: the blocks go in turn.
  } catch (const std::bad_alloc&) {
    // Nor memory for one: the same.
  }
}

bool BlockWriter::hand_over(std::FILE* file, std::size_t size, Mark mark) {
  if (!thread_.joinable()) {
    if (failed_) return false;
    failed_ = !write(file, {size, mark}, block());
    return !failed_;
  }
  std::unique_lock lock(mutex_);
  pending_[filling_] = {size, mark};
  ++handed_;
  lock.unlock();
  changed_.notify_one();
  lock.lock();
  changed_.wait(lock, [this] { return failed_ || handed_ - written_ < blocks_; });
  if (failed_) {
    lock.unlock();
    (void)finish();
    return false;
  }
  filling_ = static_cast<std::size_t>(handed_ % blocks_);
  return true;
}

bool BlockWriter::finish() {
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }
  return !failed_;
}

bool BlockWriter::write(std::FILE* file, const Pending& pending, const char* bytes) {
  if (pending.size > 0) {
    errno = 0;
    if (std::fwrite(bytes, 1, pending.size, file) != pending.size) {
      failure_ = {pending.mark, errno};
      return false;
    }
  }
  if (progress_ != nullptr) {
    progress_->rows.store(pending.mark.rows, std::memory_order_relaxed);
    progress_->bytes.store(pending.mark.bytes, std::memory_order_relaxed);
  }
  return true;
}

void BlockWriter::write_in_turn(std::FILE* file) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return written_ < handed_ || stopping_; });
    if (written_ == handed_) return;  // stopping, and nothing is left
    const auto i = static_cast<std::size_t>(written_ % blocks_);
    const Pending pending = pending_[i];
    lock.unlock();
    const bool written = write(file, pending, block(i));
    lock.lock();
    if (written) {
      ++written_;
    } else {
      failed_ = true;  // the caller learns of it when it next hands over, or finishes
    }
    lock.unlock();
    changed_.notify_one();
    if (!written) return;
    lock.lock();
  }
}

}  // namespace table
