// The trajectory table file: the observer of the time loop that writes each
// row as it comes, within a size limit, and says at the end how the table
// ended and, when the system refused it, which operation failed and why.
//
// Rows are formatted straight into a buffer that goes to the file in big
// writes.  Given the run's workers, a table that outgrows its first buffer
// goes through an ordered pipeline instead (flow/pipeline.h): the caller
// only stores the points, blocks of them are formatted by the workers, and
// the caller writes the blocks' rows in their order.  Nothing grows with
// the number of rows, and the bytes are the same either way.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <vector>

#include "pipeline.h"
#include "table_format.h"

namespace table {

// How a table ended.
enum class Ending {
  kComplete,  // every row down to the landing is in the file
  kCut,       // the file reached its size limit; the rows beyond are missing
  kFailed,    // the file could not be created or written
};

// The file operation that failed.
enum class Operation { kNone, kCreate, kWrite, kClose };

struct Outcome {
  Ending ending = Ending::kComplete;
  Operation failed = Operation::kNone;  // for kFailed: the first failure
  int error_number = 0;                 // the system's errno for it; 0 if none was given
  std::uint64_t max_bytes = 0;          // the size limit the file was written under
  std::uint64_t rows = 0;               // rows accepted, the launch row included
  std::uint64_t bytes = 0;              // bytes accepted, the title and line ends included
};

// Counters that another thread may read while the table is written: what
// has reached the file so far.  Updated with every large write.
struct Progress {
  std::atomic<std::uint64_t> rows{0};
  std::atomic<std::uint64_t> bytes{0};
  std::atomic<bool> done{false};
};

struct FileOptions {
  std::uint64_t max_bytes = kMaxFileBytes;
  Progress* progress = nullptr;  // not owned; may be null
  // The run's workers, which format a long table's rows while the caller
  // computes the points (null, or none started: the caller formats them).
  // Near the size limit the rows are formatted by the caller again.  The
  // bytes are the same either way.
  flow::Workers* workers = nullptr;
};

struct Point {
  double t, x, y;
};

class TableFile {
 public:
  // Creates (or empties) the file and writes the title (UTF-8, turned into
  // the file's CP1251 here), within the size limit like every row; a failure
  // shows in close()'s outcome, and every later write is skipped.  When the
  // write of a row fails, the file is left empty (a regular file): a part
  // of a table would pass for the whole.
  TableFile(std::string_view file_name, std::string_view title, FileOptions options = {});
  // Writes out what is still buffered and closes the file, when close() has
  // not been called: no row that was accepted is ever dropped.  Only the
  // outcome is lost then; call close() to have it.
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  TableFile(TableFile&&) = delete;
  TableFile& operator=(TableFile&&) = delete;

  // The observer of the time loop: appends the row, unless it would take
  // the file past its size limit, in which case the table is cut there.
  // Returns whether writing goes on: false once the file failed or was cut.
  bool row(double t, double x, double y) {
    if (points_free_ == 0 && (formatting_ || free_ < kMaxRowLength) && !make_room()) return false;
    if (points_free_ != 0) {
      // The workers' block: the point alone, formatted by them.
      *points_++ = {t, x, y};
      --points_free_;
      return true;
    }
    char* const end = write_row(next_, t, x, y);
    const auto length = static_cast<std::uint64_t>(end - next_) + line_end_extra_;
    if (written_ + length > max_bytes_) {
      cut_ = true;
      return false;
    }
    written_ += length;
    ++rows_;
    free_ -= static_cast<std::size_t>(end - next_);
    next_ = end;
    return true;
  }

  // Writes out the rest, closes the file and tells how the table ended.
  Outcome close();

 private:
  // A block of points on its way: formatted by a worker (as far as its
  // text holds rows of any length), then written by the caller.
  struct Block {
    std::vector<Point> points;
    std::size_t count = 0;
    std::vector<char> text;
    std::size_t text_size = 0;
    std::size_t formatted = 0;  // the points whose rows the text holds
  };
  static void format(Block& block, std::size_t from);

  void write_title();
  // Writes the buffer out; false once the file failed or is full.  The
  // first, unless `last`, hands the rows on to the workers from there on.
  bool drain(bool last = false);
  // Room for the next row: the buffer drained, or the next block of points.
  bool make_room();
  // Sends the block being filled on its way and opens the next, unless the
  // size limit could be reached within it: then the blocks on their way
  // are written, and the rows are formatted here again.
  bool next_points();
  // The workers' sink: writes a block's rows, in the order of the blocks,
  // formatting those its text could not hold; false once a write has failed.
  bool write_block(Block& block);
  // Writes `size` bytes holding `rows` rows, `file_bytes` in the file;
  // false when the system refuses them (or refused one before): the
  // failure waits for take_write_failure().
  bool write(const char* bytes, std::size_t size, std::uint64_t rows, std::uint64_t file_bytes);
  // The file failed with the write that failed.
  void take_write_failure();
  // Sends the block being filled, if any, on its way.
  void hand_over_block();
  // Writes every block on its way: the counts are the file's own again.
  bool stop_formatting();
  void fail(Operation operation, int error_number);

  std::string file_name_;
  std::string title_;  // as the file holds it: CP1251
  std::FILE* file_ = nullptr;
  bool cut_ = false;
  bool full_ = false;  // not even the title fitted: no row goes in
  bool closed_ = false;
  Operation failed_ = Operation::kNone;
  int error_number_ = 0;
  std::uint64_t max_bytes_;
  Progress* progress_;
  std::uint64_t written_ = 0;  // bytes of the file, the buffer's and the blocks' included
  std::uint64_t rows_ = 0;
  // Of those, in the file: written by the blocks' sink while the caller
  // reads them.
  std::atomic<std::uint64_t> in_file_rows_{0};
  std::atomic<std::uint64_t> in_file_bytes_{0};
  struct WriteFailure {
    std::uint64_t rows = 0;  // accepted when it failed, that write's included
    std::uint64_t bytes = 0;
    int error_number = 0;
  };
  std::atomic<bool> write_failed_{false};
  WriteFailure write_failure_;  // the writer's until the pipeline has ended
  std::uint64_t line_end_extra_;
  flow::Workers* workers_;
  bool drained_once_ = false;
  std::vector<char> buffer_;
  char* next_ = nullptr;
  std::size_t free_ = 0;
  std::unique_ptr<flow::Pipeline<Block>> blocks_;  // null: the rows are formatted here
  bool formatting_ = false;                        // the workers take the points
  Block* block_ = nullptr;                         // the block being filled
  Point* points_ = nullptr;                        // its next point
  std::size_t points_free_ = 0;
};

// Leaves a table's file empty (a regular file, made when there is none):
// for a table that could not be made or finished, so that no earlier run's
// table stays under its name.  0, or the system's errno when the file could
// not be emptied.
int leave_empty(std::string_view file_name) noexcept;

}  // namespace table
