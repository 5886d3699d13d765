// A table's bytes read ahead in chunks that end at a line end, while
// helper threads parse the rows off each chunk's front: the reading of one
// table spread over several cores.
//
// The reading thread takes the chunks in the stream's order (next()); it
// alone reads the stream.  Each helper (help()) parses the chunks read and
// not yet parsed, the oldest first.  A chunk's rows are exactly those a
// TableReader in fast reading would take from its front, so a reader that
// takes them reads the table as it would have by itself; where it would
// read them otherwise (before the title, say) it reads the chunk's bytes
// itself.  Memory is a few chunks, whatever the table's size.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "table_reader.h"

namespace plot {

class TableChunks {
 public:
  struct Chunk {
    std::vector<char> bytes;
    std::size_t size = 0;      // the stream's bytes in it; 0 only where the stream has ended
    std::size_t read = 0;      // of those, read into it (the rest were read with the chunk before)
    bool read_failed = false;  // the read stopped short with the stream's error set
    int error_number = 0;      // the system's errno then
    // Parsed ahead: the first `parsed` rows and texts, ending at parsed_end.
    std::vector<Row> rows;
    std::vector<TextAt> texts;
    std::size_t parsed = 0;
    std::size_t parsed_end = 0;
    std::vector<char> cells;  // their cells, where they are made
    std::size_t cells_used = 0;
  };

  // The rows a chunk of the rows the program writes can hold.
  static constexpr std::size_t kRowsPerBlock = TableReader::kBlockBytes / table::kMinRowLength + 1;
  // The bytes of the cells of a chunk of the rows the program writes, at
  // their usual lengths; more where they are longer.
  static constexpr std::size_t kCellsPerBlock = kRowsPerBlock * 40;

  // Chunks of the stream for a reader; with `helpers` helpers to parse
  // them (0: none are parsed ahead), and the rows' cells where `cells`.
  TableChunks(std::FILE* stream, std::size_t helpers, bool cells = false);
  TableChunks(const TableChunks&) = delete;
  TableChunks& operator=(const TableChunks&) = delete;
  TableChunks(TableChunks&&) = delete;
  TableChunks& operator=(TableChunks&&) = delete;
  ~TableChunks() = default;

  // Takes the chunks' memory (and touches it), where next() has not yet.
  void allocate();

  // The reading thread's: the next chunk, read and, as far as a helper
  // could, parsed; it stays the caller's until the next call, which may
  // read into its bytes (so the caller swaps in a buffer it is done with).
  Chunk& next();

  // A helper's work: parses chunks until stop().
  void help();

  // The helpers leave once done with the chunk in their hands; chunks not
  // yet parsed are handed over without rows.
  void stop();
  // Stops, and once no helper parses any more, the chunks' memory goes
  // (next() is not called again).
  void release();

 private:
  enum class State { kFree, kRead, kParsing, kParsed };
  struct Slot {
    Chunk chunk;
    State state = State::kFree;
  };

  Slot& slot(std::uint64_t n) { return slots_[static_cast<std::size_t>(n % slots_.size())]; }
  // Reads the next chunk into `chunk` (the reading thread's, unlocked).
  void read_into(Chunk& chunk);

  std::FILE* stream_;
  std::size_t helpers_;
  bool cells_;
  std::vector<Slot> slots_;
  // Where the last chunk was cut: the start of the line it did not end,
  // which begins the next one.  The reading thread's.
  std::vector<char> carry_;
  std::size_t carried_ = 0;
  bool ended_ = false;  // the chunk of size 0 is read

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t read_ = 0;      // chunks read
  std::uint64_t parse_ = 0;     // the next to parse
  std::uint64_t returned_ = 0;  // chunks handed to the reader
  std::size_t parsing_ = 0;     // helpers parsing a chunk now
  bool stopped_ = false;
};

}  // namespace plot
