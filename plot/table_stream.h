// A table read once, by a thread of its own, and handed block by block to
// every part of trajectory-plot that wants its rows.
//
// The reading thread runs read(): it parses each block of the file into its
// rows (TableReader's blocks, so the rows and where the table ends are
// exactly those of a TableReader of the same stream) and publishes the
// block.  Helper threads (help()), where there are any, parse the rows of
// the blocks read ahead meanwhile (table_chunks.h).  Each TableCursor then reads the rows
// as from a TableReader of its own.  A few blocks are held, each until every
// cursor is past it: memory stays the same whatever the table's size, and
// the reading waits for the slowest cursor.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "table_chunks.h"
#include "table_reader.h"

namespace plot {

class TableCursor;

class SharedTable {
 public:
  using Status = TableReader::Status;

  // Reads from an open stream, for `cursors` cursors that will each be
  // made on it once (a cursor that is never made holds the reading up:
  // cancel() lets it go), with `helpers` threads that will each run
  // help() (0: the reading thread parses every row itself).  With
  // `cells`, each row's cells are made too, for cursors that take them.
  SharedTable(std::FILE* stream, std::string_view expected_title, std::size_t cursors,
              std::size_t helpers = 0, bool cells = false);
  SharedTable(const SharedTable&) = delete;
  SharedTable& operator=(const SharedTable&) = delete;
  SharedTable(SharedTable&&) = delete;
  SharedTable& operator=(SharedTable&&) = delete;
  ~SharedTable() = default;

  // Tables whose memory is all taken before any of them is read (and so
  // before any gives its memory back): each reading thread arrives once
  // its table's is taken, and reads when every one has.
  class Gate {
   public:
    explicit Gate(std::size_t tables) : remaining_(tables) {}
    void arrive_and_wait();
    void open();  // lets every one go, those that have not arrived too

   private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t remaining_;
  };

  // Reads the table to its end (the reading thread's work), once every
  // table of `allocated` (if given) has taken its memory.
  void read(Gate* allocated = nullptr);

  // Parses rows of the blocks read ahead until the table is read (a
  // helper thread's work).
  void help() { chunks_.help(); }

  // Stops the reading and lets every cursor go: the cursors see a read
  // error from here on, and read() returns.
  void cancel();

 private:
  friend class TableCursor;

  // How the table ended: its status, the bytes read, the line, the errno,
  // as the TableReader gives them.
  struct End {
    Status status = Status::kEnd;
    std::uint64_t bytes = 0;
    std::uint64_t line = 0;
    int error_number = 0;
  };
  // Each on cache lines of its own: the reading fills one while the cursors
  // read the others.
  struct alignas(64) Block {
    std::vector<char> bytes;
    std::vector<Row> rows;  // the first `count` of them; as many texts
    std::vector<TextAt> texts;
    std::vector<char> cells;  // where they are made: as many rows' cells
    std::size_t cells_used = 0;
    std::size_t count = 0;
    std::optional<End> end;   // after the rows: the table's end; none: more follow
    std::size_t pending = 0;  // the cursors not yet past it
  };
  static constexpr std::size_t kBlocks = 3;

  // The block to fill next, once every cursor is past what it held; null
  // when cancelled.
  Block* free_block();
  void publish(Block& block);
  void allocate();
  void read_blocks();  // read()'s work
  // The table's memory goes once the reading is done and every cursor has
  // left (locked): by whichever comes last, in its own thread.
  void release_if_done();

  TableReader reader_;
  TableChunks chunks_;
  std::size_t helpers_;
  bool cells_;
  std::array<Block, kBlocks> blocks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t published_ = 0;  // the blocks published so far
  std::size_t cursors_;          // those that have not left
  bool read_ = false;            // the reading is done
  bool cancelled_ = false;
};

class TableCursor {
 public:
  using Status = TableReader::Status;

  // With `cells`, the rows' cells too (the table must make them).
  explicit TableCursor(SharedTable& table, bool cells = false) : table_(&table), cells_(cells) {}
  TableCursor(const TableCursor&) = delete;
  TableCursor& operator=(const TableCursor&) = delete;
  TableCursor(TableCursor&&) = delete;
  TableCursor& operator=(TableCursor&&) = delete;
  ~TableCursor() { leave(); }

  // As TableReader's.
  Status next() {
    if (block_ != nullptr && index_ < block_->count) {
      row_ = &block_->rows[index_];
      text_ = &block_->texts[index_];
      if (cells_) row_cells_ = cells_at(block_->cells.data(), cells_at_);
      ++index_;
      return Status::kRow;
    }
    return next_block();
  }
  // The row, its numbers as written and (for a cursor of cells) its cells:
  // valid until the next call.
  [[nodiscard]] const RowCells& row_cells() const { return row_cells_; }
  // Whether the row's time is plain (TextAt::t_plain).
  [[nodiscard]] bool plain_time() const { return text_->t_plain; }
  [[nodiscard]] const Row& row() const { return *row_; }
  [[nodiscard]] RowText row_text() const {
    const char* const text = block_->bytes.data();
    return {std::string_view(text + text_->t, text_->t_size),
            std::string_view(text + text_->x, text_->x_size),
            std::string_view(text + text_->y, text_->y_size)};
  }
  [[nodiscard]] std::uint64_t bytes() const { return end_.bytes; }
  [[nodiscard]] std::uint64_t line() const { return end_.line; }
  [[nodiscard]] int error_number() const { return end_.error_number; }

  // Reads no further: the table stops waiting for this cursor.
  void leave();

 private:
  // The end of the table, or the first row of the next block.
  Status next_block();

  SharedTable* table_;
  SharedTable::Block* block_ = nullptr;  // the block being read
  std::uint64_t next_block_ = 0;         // the number of the block after it
  std::size_t index_ = 0;                // the next row in it
  std::size_t cells_at_ = 0;             // the next row's cells in it
  bool cells_;
  bool left_ = false;
  RowCells row_cells_;
  const Row* row_ = nullptr;  // in block_
  const TextAt* text_ = nullptr;
  SharedTable::End end_;
};

}  // namespace plot
