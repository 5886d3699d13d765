#include "table_stream.h"

#include <utility>

#include "table_format.h"

namespace plot {
namespace {

// The most rows a block holds of the rows the program writes; a block of
// shorter rows grows past it.
constexpr std::size_t kRowsPerBlock = TableChunks::kRowsPerBlock;

}  // namespace

SharedTable::SharedTable(std::FILE* stream, std::string_view expected_title, std::size_t cursors,
                         std::size_t helpers, bool cells)
    : reader_(stream, expected_title),
      chunks_(stream, helpers, cells),
      helpers_(helpers),
      cells_(cells),
      cursors_(cursors) {}

SharedTable::Block* SharedTable::free_block() {
  std::unique_lock<std::mutex> lock(mutex_);
  Block& block = blocks_[published_ % kBlocks];
  changed_.wait(lock, [&] { return block.pending == 0 || cancelled_; });
  return cancelled_ ? nullptr : &block;
}

void SharedTable::publish(Block& block) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    block.pending = cursors_;
    ++published_;
  }
  changed_.notify_all();
}

void SharedTable::cancel() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  changed_.notify_all();
  chunks_.stop();
}

void SharedTable::allocate() {
  // All of it taken at once, by the reading thread, and written to once:
  // the memory is the same for a table of one block as for one of a
  // thousand.
  for (Block& block : blocks_) {
    block.bytes.resize(TableReader::kBlockBytes);
    block.rows.resize(kRowsPerBlock);
    block.texts.resize(kRowsPerBlock);
    if (cells_) block.cells.resize(TableChunks::kCellsPerBlock);
  }
  if (helpers_ > 0) chunks_.allocate();
}

void SharedTable::read(Gate* allocated) {
  allocate();
  if (allocated != nullptr) allocated->arrive_and_wait();
  if (helpers_ > 0) reader_.read_from(&chunks_);
  read_blocks();
  chunks_.stop();  // however the reading ended, the helpers leave with it
  const std::lock_guard<std::mutex> lock(mutex_);
  read_ = true;
  release_if_done();
}

void SharedTable::release_if_done() {
  // The memory goes here, beside the other tables', rather than all of it
  // at the end; only once every table has taken its own (Gate), so the
  // peak is the same for a table of one block as for one of a thousand.
  if (!read_ || cursors_ != 0) return;
  chunks_.release();
  reader_.release();
  for (Block& block : blocks_) {
    std::vector<char>().swap(block.bytes);
    std::vector<Row>().swap(block.rows);
    std::vector<TextAt>().swap(block.texts);
    std::vector<char>().swap(block.cells);
    block.count = 0;
  }
}

void SharedTable::Gate::arrive_and_wait() {
  std::unique_lock lock(mutex_);
  if (remaining_ > 0) --remaining_;
  changed_.notify_all();
  changed_.wait(lock, [this] { return remaining_ == 0; });
}

void SharedTable::Gate::open() {
  {
    const std::lock_guard lock(mutex_);
    remaining_ = 0;
  }
  changed_.notify_all();
}

void SharedTable::read_blocks() {
  for (;;) {
    Block* const block = free_block();
    if (block == nullptr) return;
    block->end.reset();
    block->cells_used = 0;
    std::size_t count = 0;
    for (;;) {
      // The rows a helper parsed off the front of the buffer, at once.
      if (count == 0) {
        count = reader_.take_parsed(block->rows, block->texts, block->cells, block->cells_used);
      }
      Status status = Status::kRow;
      const bool decided = reader_.next_buffered(status);
      if (decided && status == Status::kRow) {
        if (count == block->rows.size()) {
          // Rows shorter than any the program writes.
          block->rows.resize(2 * count);
          block->texts.resize(2 * count);
        }
        const RowText& text = reader_.row_text();
        const char* const base = reader_.buffer();
        block->rows[count] = reader_.row();
        block->texts[count] = text_at(text, base, reader_.row());
        if (cells_) append_cells(block->cells, block->cells_used, text);
        ++count;
        continue;
      }
      if (decided) {
        block->end = End{status, reader_.bytes(), reader_.line(), reader_.error_number()};
        reader_.take_buffer(block->bytes);
        break;
      }
      // The block is used up: its rows keep its bytes, the reader reads on
      // into another.
      if (count != 0) {
        reader_.take_buffer(block->bytes);
        reader_.refill();
        break;
      }
      reader_.refill();
    }
    block->count = count;
    publish(*block);
    if (block->end) return;
  }
}

TableCursor::Status TableCursor::next_block() {
  for (;;) {
    if (block_ != nullptr) {
      if (index_ < block_->count) return next();
      if (block_->end) {
        end_ = *block_->end;
        return end_.status;
      }
    }
    if (left_) return Status::kReadError;
    std::unique_lock<std::mutex> lock(table_->mutex_);
    if (block_ != nullptr) {
      // Past it: the reading may fill it again once every cursor is.
      if (--block_->pending == 0) table_->changed_.notify_all();
      block_ = nullptr;
    }
    table_->changed_.wait(
        lock, [this] { return table_->published_ > next_block_ || table_->cancelled_; });
    if (table_->cancelled_) {
      left_ = true;
      end_ = {Status::kReadError, 0, 0, 0};
      return end_.status;
    }
    block_ = &table_->blocks_[next_block_ % SharedTable::kBlocks];
    ++next_block_;
    index_ = 0;
    cells_at_ = 0;
  }
}

void TableCursor::leave() {
  if (left_) return;
  left_ = true;
  {
    const std::lock_guard<std::mutex> lock(table_->mutex_);
    if (block_ != nullptr) --block_->pending;
    block_ = nullptr;  // no longer this cursor's to read
    for (std::uint64_t n = next_block_; n < table_->published_; ++n) {
      --table_->blocks_[n % SharedTable::kBlocks].pending;
    }
    --table_->cursors_;
    table_->release_if_done();
  }
  table_->changed_.notify_all();
}

}  // namespace plot
