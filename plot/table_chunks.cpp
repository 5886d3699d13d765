#include "table_chunks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace plot {
namespace {

std::vector<TableChunks::Chunk> chunks_of(std::size_t chunk_bytes, std::size_t count) {
  std::vector<TableChunks::Chunk> chunks(std::max<std::size_t>(count, 1));
  for (TableChunks::Chunk& c : chunks) {
    c.bytes.resize(chunk_bytes);
    c.rows.resize(TableChunks::rows_in(chunk_bytes));
    c.texts.resize(TableChunks::rows_in(chunk_bytes));
  }
  return chunks;
}

// A chunk's rows off its front: a function of its bytes alone.
void parse(TableChunks::Chunk& c) {
  const ParsedRows into{c.rows.data(), c.texts.data(), std::min(c.rows.size(), c.texts.size())};
  c.parsed = parse_rows_ahead(c.bytes.data(), c.size, into, c.parsed_end);
}

}  // namespace

TableChunks::TableChunks(std::FILE* stream, std::size_t chunk_bytes, std::size_t chunks,
                         flow::Workers* workers)
    : stream_(stream),
      chunk_bytes_(std::max(chunk_bytes, TableReader::kMinBlockBytes)),
      carry_(TableReader::kMaxLineLength + 1),
      chunks_(workers, chunks_of(chunk_bytes_, chunks),
              {.source = [this](Chunk& c) { read_into(c); }, .work = parse}) {}

void TableChunks::read_into(Chunk& chunk) {
  chunk.parsed = 0;
  chunk.parsed_end = 0;
  chunk.read_failed = false;
  chunk.error_number = 0;
  // The reader may have swapped in a buffer of its own.
  if (chunk.bytes.size() != chunk_bytes_) chunk.bytes.resize(chunk_bytes_);
  char* const data = chunk.bytes.data();
  std::memcpy(data, carry_.data(), carried_);
  const std::size_t asked = chunk.bytes.size() - carried_;
  errno = 0;
  const std::size_t got = std::fread(data + carried_, 1, asked, stream_);
  if (got < asked && std::ferror(stream_)) {
    chunk.read_failed = true;
    chunk.error_number = errno;
  }
  chunk.read = got;
  const std::size_t total = carried_ + got;
  if (got == 0) {
    // The end of the stream: what was carried is its last line, without
    // a line end; after it, a chunk of nothing.
    chunk.size = total;
    carried_ = 0;
    return;
  }
  // Cut after the last line end, unless what follows it is already longer
  // than any row: that line is no row either way, and the reader says so
  // at the same line.
  std::size_t cut = total;
  while (cut > 0 && data[cut - 1] != '\n' && total - cut <= TableReader::kMaxLineLength) --cut;
  if (cut == 0 || data[cut - 1] != '\n') cut = total;
  carried_ = total - cut;
  std::memcpy(carry_.data(), data + cut, carried_);
  chunk.size = cut;
}

TableChunks::Chunk& TableChunks::next() {
  // The one the caller is done with is read into again, the next chunks
  // being read and parsed meanwhile.
  if (taken_) chunks_.pop();
  taken_ = true;
  return chunks_.front();
}

}  // namespace plot
