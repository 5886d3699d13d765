// Blocks of bytes on their way to a file: a few buffers that take turns,
// one being filled by the caller while those filled before go to the file
// in a thread of their own, in order.  So the filling and the system's copy
// of the bytes overlap instead of taking turns.
//
// Without the thread (none wanted, or the system gives none) each block is
// written when it is handed over, by the caller: the same bytes in the same
// order, in turn.  The file stays the caller's: the thread writes to it only
// between start() and the end of finish(), and never closes it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace table {

struct Progress;

// What the file holds once a block and all before it are written: the
// filler's own counts, for the progress counters and for a failure.
struct Mark {
  std::uint64_t rows = 0;
  std::uint64_t bytes = 0;
};

class BlockWriter {
 public:
  // Starts a thread that runs `body`; throws std::system_error when the
  // system has none to give, as std::jthread does.
  using StartThread = std::function<std::jthread(std::function<void()> body)>;
  static std::jthread start_jthread(std::function<void()> body) {
    return std::jthread(std::move(body));
  }

  // `blocks` buffers of `block_bytes` each: one for blocks that go in
  // turn, more for blocks that may go in a thread of their own (start()).
  // Throws std::bad_alloc when there is no memory for them.  `progress`
  // (may be null) gets each block's mark as soon as the block is in the
  // file.
  BlockWriter(std::size_t block_bytes, std::size_t blocks, Progress* progress);
  ~BlockWriter();  // waits for the thread, as finish() does
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  BlockWriter(BlockWriter&&) = delete;
  BlockWriter& operator=(BlockWriter&&) = delete;

  // The block to fill, and its size.
  [[nodiscard]] char* block() const { return block(filling_); }
  [[nodiscard]] std::size_t block_bytes() const { return block_bytes_; }

  // From now on the blocks go to `file` in a thread that `start_thread`
  // starts, when there is more than one.  Where it cannot start one, they
  // go in turn, as before; the same when called again.
  void start(std::FILE* file, const StartThread& start_thread);

  // Hands over the first `size` bytes of the block being filled, to go to
  // `file` after those handed over before; block() is the next to fill.
  // Waits while every block is on its way.  False once a write has failed,
  // this one or one before it: nothing more goes to the file then, the
  // thread has ended, and failure() tells which block and why.
  bool hand_over(std::FILE* file, std::size_t size, Mark mark);

  // Waits until every block handed over is in the file and ends the
  // thread: the file is the caller's alone again.  Whether all got there.
  bool finish();

  struct Failure {
    Mark mark;             // that of the block whose write failed
    int error_number = 0;  // the system's errno for it; 0 if none was given
  };
  [[nodiscard]] const Failure& failure() const { return failure_; }

 private:
  struct Pending {
    std::size_t size = 0;
    Mark mark;
  };

  [[nodiscard]] char* block(std::size_t i) const { return memory_.get() + i * block_bytes_; }
  bool write(std::FILE* file, const Pending& pending, const char* bytes);
  void write_in_turn(std::FILE* file);  // the thread's body

  std::size_t block_bytes_;
  std::size_t blocks_;
  Progress* progress_;
  std::unique_ptr<char[]> memory_;
  std::size_t filling_ = 0;  // the caller's block; only the caller changes it
  bool started_ = false;     // start() has been called

  // Shared with the thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Pending> pending_;  // by block
  std::uint64_t handed_ = 0;      // blocks handed over
  std::uint64_t written_ = 0;     // of those, in the file
  bool failed_ = false;
  bool stopping_ = false;

  Failure failure_;  // the thread's until it has ended
  std::jthread thread_;
};

}  // namespace table
