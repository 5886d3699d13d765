// A table read row by row for one consumer, in blocks of rows: each
// block's rows were parsed ahead by the run's workers where they could be
// (table_chunks.h), the others are read here, so the rows and where the
// table ends are exactly those of a TableReader of the same stream.  A row
// stays valid, with its text, until the next call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "table_chunks.h"
#include "table_curve.h"
#include "table_reader.h"
#include "workers.h"

namespace plot {

// How the tables read at once share the reading's memory: the bytes of a
// chunk, and how many chunks each table has on their way to the workers
// (0: none; the table's own thread reads and parses it).
struct ReadPlan {
  std::size_t chunk_bytes = TableReader::kBlockBytes;
  std::size_t chunks = 0;
};

// The plan for `tables` tables read at once, within one budget for all of
// them, whatever their number.
ReadPlan plan_reading(std::size_t tables);

// The plan for one table of `file_bytes` bytes (where known): no chunk
// larger than the file needs.
ReadPlan plan_for_file(ReadPlan plan, std::optional<std::uint64_t> file_bytes);

// A table file opened for reading, with its size where it is a regular
// file (for plan_for_file); closed when it goes.
class OpenTable {
 public:
  explicit OpenTable(const std::filesystem::path& path);
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;
  OpenTable(OpenTable&&) = delete;
  OpenTable& operator=(OpenTable&&) = delete;
  ~OpenTable();
  [[nodiscard]] std::FILE* file() const { return file_; }
  [[nodiscard]] std::optional<std::uint64_t> size() const { return size_; }
  // The system's errno where it could not be opened.
  [[nodiscard]] int error_number() const { return error_number_; }
  // What a table that cannot be opened reads as.
  [[nodiscard]] CurveReading unopened() const;

 private:
  std::FILE* file_ = nullptr;
  int error_number_ = 0;
  std::optional<std::uint64_t> size_;
};

class TableCursor {
 public:
  using Status = TableReader::Status;

  // Reads an open stream (the caller's, left open) by `plan`, its chunks
  // parsed by `workers` (null: here).
  TableCursor(std::FILE* stream, std::string_view expected_title, ReadPlan plan,
              flow::Workers* workers);
  TableCursor(const TableCursor&) = delete;
  TableCursor& operator=(const TableCursor&) = delete;
  TableCursor(TableCursor&&) = delete;
  TableCursor& operator=(TableCursor&&) = delete;
  ~TableCursor() = default;

  // As TableReader's.
  Status next() {
    if (index_ < count_) {
      row_ = &rows_[index_];
      text_ = &texts_[index_];
      ++index_;
      return Status::kRow;
    }
    return next_block();
  }
  [[nodiscard]] const Row& row() const { return *row_; }
  // The numbers of the row as written, from where the reader found them.
  [[nodiscard]] RowText row_text() const {
    const char* const text = bytes_.data();
    return {std::string_view(text + text_->t, text_->t_size),
            std::string_view(text + text_->x, text_->x_size),
            std::string_view(text + text_->y, text_->y_size)};
  }
  // Whether the row's time is plain (TextAt::t_plain).
  [[nodiscard]] bool plain_time() const { return text_->t_plain; }
  [[nodiscard]] std::uint64_t bytes() const { return end_.bytes; }
  [[nodiscard]] std::uint64_t line() const { return end_.line; }
  [[nodiscard]] int error_number() const { return end_.error_number; }

  // Reads no further: the memory goes.
  void leave();

 private:
  struct End {
    Status status = Status::kEnd;
    std::uint64_t bytes = 0;
    std::uint64_t line = 0;
    int error_number = 0;
  };
  // The end of the table, or the first row of the next block.
  Status next_block();

  TableReader reader_;
  std::optional<TableChunks> chunks_;  // none: the reader reads the stream itself
  std::vector<char> bytes_;            // the block's: its rows' texts are in it
  std::vector<Row> rows_;
  std::vector<TextAt> texts_;
  std::size_t count_ = 0;
  std::size_t index_ = 0;
  std::optional<End> ended_;  // the table has ended after the block
  End end_;
  bool left_ = false;
  const Row* row_ = nullptr;
  const TextAt* text_ = nullptr;
};

}  // namespace plot
