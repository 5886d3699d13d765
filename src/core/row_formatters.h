// Rows formatted and written by threads of their own, so that a table's
// formatting is spread over several cores while its own thread only
// computes the points.
//
// The caller fills blocks of points and hands them over in order; each
// helper takes the next block, formats its rows into a buffer of its own
// and writes them to the file as soon as every block before is written.
// So the formatting of several blocks overlaps, and the file gets the rows
// in their order, the same bytes as when they are formatted one by one.
// The caller learns how many bytes the blocks formatted so far take, which
// bounds the size of the file before its rows are formatted.
//
// The file stays the caller's: the helpers write to it only between
// start() and the end of finish(), and never close it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "block_writer.h"

namespace table {

struct Progress;

struct Point {
  double t, x, y;
};

class RowFormatters {
 public:
  static constexpr std::size_t kBlockRows = std::size_t{1} << 13;

  // `helpers` helpers (at least one); `line_end_extra` the bytes a line end
  // takes in the file beyond "\n".  `progress` (may be null) gets the
  // file's rows and bytes after each write.  Throws std::bad_alloc when
  // there is no memory for the blocks.
  RowFormatters(std::size_t helpers, std::uint64_t line_end_extra, Progress* progress);
  ~RowFormatters();  // waits for the helpers, as finish() does
  RowFormatters(const RowFormatters&) = delete;
  RowFormatters& operator=(const RowFormatters&) = delete;
  RowFormatters(RowFormatters&&) = delete;
  RowFormatters& operator=(RowFormatters&&) = delete;

  // Starts the helpers on `file`, which holds `mark` already.  False, and
  // nothing started, where the system gives not a single thread.
  bool start(std::FILE* file, Mark mark, const BlockWriter::StartThread& start_thread);

  // The block to fill: kBlockRows points.
  [[nodiscard]] Point* block() const { return block_; }
  // Hands over its first `count` points; block() is the next to fill.
  // Waits while every block is taken.  False once a write has failed.
  bool hand_over(std::size_t count);

  // The file's rows and bytes as far as the blocks formatted so far go:
  // what it held at start() and those blocks, formatted in any order.
  [[nodiscard]] Mark formatted();

  // Waits until every block handed over is in the file and ends the
  // helpers.  Whether every write went; written() then holds the file's
  // rows and bytes, or failure() the write that failed.
  bool finish();
  [[nodiscard]] Mark written() const { return written_; }
  [[nodiscard]] const BlockWriter::Failure& failure() const { return failure_; }

 private:
  void help(char* text);
  // Writes a helper's text of `rows` rows in the turn of block n (locked,
  // waits for it); the last text of the block passes the turn on.  False
  // once any write has failed.
  bool write_in_turn(std::uint64_t n, const char* text, std::size_t size, std::uint64_t rows,
                     bool last, std::unique_lock<std::mutex>& lock);

  std::size_t helpers_;
  std::uint64_t line_end_extra_;
  Progress* progress_;
  std::size_t slots_;
  std::unique_ptr<Point[]> points_;  // slots_ blocks of kBlockRows
  std::vector<std::size_t> counts_;  // the points of each slot's block
  std::unique_ptr<char[]> texts_;    // a buffer for each helper
  std::size_t filling_ = 0;          // the caller's slot
  Point* block_ = nullptr;
  std::FILE* file_ = nullptr;
  std::vector<std::jthread> threads_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t handed_ = 0;  // blocks handed over
  std::uint64_t taken_ = 0;   // of those, taken by a helper
  std::vector<bool> busy_;    // by slot: handed over, its points not yet formatted
  std::uint64_t turn_ = 0;    // the block whose rows go to the file now
  Mark formatted_;
  Mark written_;
  bool failed_ = false;
  bool stopping_ = false;
  BlockWriter::Failure failure_;
};

}  // namespace table
