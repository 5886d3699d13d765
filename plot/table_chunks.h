// A table's bytes read ahead in chunks that end at a line end, each
// chunk's rows parsed off its front by the run's workers while the next
// are read: the reading of one table spread over several cores, through
// an ordered pipeline (flow/pipeline.h).
//
// The reading thread takes the chunks in the stream's order (next()); it
// alone reads the stream.  A chunk's parse is a pure function of its
// bytes: its rows are exactly those a TableReader in fast reading would
// take from its front, so a reader that takes them reads the table as it
// would have by itself; where it would read them otherwise (before the
// title, say) it reads the chunk's bytes itself.  Memory is a few chunks,
// whatever the table's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "pipeline.h"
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
  };

  // The rows a chunk of `bytes` bytes of the rows the program writes can
  // hold.
  static constexpr std::size_t rows_in(std::size_t bytes) {
    return bytes / table::kMinRowLength + 1;
  }

  // Chunks of `chunk_bytes` of the stream, `chunks` of them on their way
  // at once (at least one), parsed by `workers` (null: by the caller).
  TableChunks(std::FILE* stream, std::size_t chunk_bytes, std::size_t chunks,
              flow::Workers* workers);

  // The next chunk, read and parsed; it stays the caller's until the next
  // call, after which it is read into again (so the caller swaps in a
  // buffer it is done with).
  Chunk& next();

  // Once no worker parses any more, the chunks' memory goes (next() is not
  // called again).
  void release() { chunks_.drop(); }

 private:
  // Reads the next chunk into `chunk`: the pipeline's source, which one
  // thread at a time runs.
  void read_into(Chunk& chunk);

  std::FILE* stream_;
  std::size_t chunk_bytes_;
  // Where the last chunk was cut: the start of the line it did not end,
  // which begins the next one (the source's).
  std::vector<char> carry_;
  std::size_t carried_ = 0;
  flow::Pipeline<Chunk> chunks_;  // declared last: stopped first
  bool taken_ = false;            // the caller holds the oldest chunk
};

}  // namespace plot
