// The trajectory table file: the observer of the time loop that writes each
// row as it comes, within a size limit, and says at the end how the table
// ended and, when the system refused it, which operation failed and why.
//
// Rows are formatted straight into a large buffer that goes to the file in
// big writes, by a thread of its own while the next buffer is formatted
// (block_writer.h); nothing grows with the number of rows.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "block_writer.h"
#include "row_formatters.h"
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
  // Starts the thread that writes the file while the rows are formatted,
  // once the table needs more than one block (BlockWriter::start_jthread,
  // say).  Empty, or where it starts none: the rows are formatted and
  // written in turn, by the caller.  The bytes are the same either way.
  BlockWriter::StartThread start_writer = {};
  // With start_writer: this many threads format the rows and write them,
  // while the caller's thread only hands over the points, in place of the
  // one writer thread (row_formatters.h).  Near the size limit, and where
  // no thread starts, the rows are formatted by the caller again.  The
  // bytes are the same either way.
  std::size_t formatters = 0;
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
      // The formatters' block: the point alone, formatted by them.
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
  void write_title();
  // Sends the buffer on its way; `last` waits until it is in the file.
  bool drain(bool last = false);
  // Room for the next row: the buffer drained, or the formatters' next
  // block of points.
  bool make_room();
  // Hands the block of points over and opens the next, unless the size
  // limit could be reached within it: then the formatters end, and the
  // rows are formatted here again.
  bool next_points();
  // Hands the points of the block being filled to the formatters; false
  // once a write has failed.
  bool hand_over_points();
  // Ends the formatters: the counts are the file's own again.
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
  std::uint64_t written_ = 0;  // bytes of the file, the buffer's included
  std::uint64_t rows_ = 0;
  std::uint64_t line_end_extra_;
  BlockWriter::StartThread start_writer_;
  bool writer_tried_ = false;
  BlockWriter blocks_;
  char* next_ = nullptr;
  std::size_t free_ = 0;
  std::unique_ptr<RowFormatters> formatters_;  // null: the rows are formatted here
  bool formatting_ = false;                    // the formatters take the points
  Point* points_ = nullptr;                    // the next point of their block
  std::size_t points_free_ = 0;
};

}  // namespace table
