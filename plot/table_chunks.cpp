#include "table_chunks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plot {
namespace {

// Chunks being read or parsed beside the one the reader holds: one for
// each helper, one more read ready.
constexpr std::size_t kSlotsBeyondHelpers = 2;

}  // namespace

TableChunks::TableChunks(std::FILE* stream, std::size_t helpers, bool cells)
    : stream_(stream), helpers_(helpers), cells_(cells) {}

void TableChunks::read_into(Chunk& chunk) {
  chunk.parsed = 0;
  chunk.parsed_end = 0;
  chunk.cells_used = 0;
  chunk.read_failed = false;
  chunk.error_number = 0;
  if (chunk.bytes.size() < TableReader::kBlockBytes) chunk.bytes.resize(TableReader::kBlockBytes);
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
    if (total == 0) ended_ = true;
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

void TableChunks::allocate() {
  if (!slots_.empty()) return;
  slots_.resize(helpers_ + kSlotsBeyondHelpers);
  for (Slot& s : slots_) {
    s.chunk.bytes.resize(TableReader::kBlockBytes);
    s.chunk.rows.resize(kRowsPerBlock);
    s.chunk.texts.resize(kRowsPerBlock);
    if (cells_) s.chunk.cells.resize(kCellsPerBlock);
  }
  carry_.resize(TableReader::kMaxLineLength + 1);
}

TableChunks::Chunk& TableChunks::next() {
  allocate();
  std::unique_lock lock(mutex_);
  if (returned_ > 0) slot(returned_ - 1).state = State::kFree;  // the caller is done with it
  // Read ahead into every free slot, the helpers parsing meanwhile.
  while (read_ < returned_ + slots_.size() && (!ended_ || read_ == returned_)) {
    Slot& s = slot(read_);
    lock.unlock();
    read_into(s.chunk);
    lock.lock();
    s.state = helpers_ > 0 && !stopped_ ? State::kRead : State::kParsed;
    ++read_;
    changed_.notify_all();
  }
  Slot& s = slot(returned_);
  changed_.wait(
      lock, [&] { return s.state == State::kParsed || (stopped_ && s.state != State::kParsing); });
  if (s.state != State::kParsed) {
    // Stopped before a helper came to it: the reader parses it itself.
    s.chunk.parsed = 0;
    s.state = State::kParsed;
  }
  ++returned_;
  return s.chunk;
}

void TableChunks::help() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopped_ || parse_ < read_; });
    if (stopped_) return;
    Slot& s = slot(parse_++);
    s.state = State::kParsing;
    ++parsing_;
    lock.unlock();
    Chunk& c = s.chunk;
    c.cells_used = 0;
    const ParsedRows into{c.rows.data(), c.texts.data(), std::min(c.rows.size(), c.texts.size()),
                          cells_ ? &c.cells : nullptr, &c.cells_used};
    c.parsed = parse_rows_ahead(c.bytes.data(), c.size, into, c.parsed_end);
    lock.lock();
    s.state = State::kParsed;
    --parsing_;
    changed_.notify_all();
  }
}

void TableChunks::release() {
  stop();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return parsing_ == 0; });
  // A helper that comes now finds the chunks stopped and leaves them be.
  std::vector<Slot>().swap(slots_);
  std::vector<char>().swap(carry_);
}

void TableChunks::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

}  // namespace plot
