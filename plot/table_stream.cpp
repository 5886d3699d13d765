#include "table_stream.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform.h"
#include "table_format.h"

namespace plot {
namespace {

// The memory of the reading, for every table read at once: the chunks and
// their rows, the reader's block and the cursor's.
constexpr std::size_t kReadingBudget = std::size_t{40} << 20;
// A table's chunks on their way, where the budget allows them: enough for a
// few workers to parse one table.
constexpr std::size_t kChunksOnTheirWay = 8;
constexpr std::size_t kLargestChunk = std::size_t{256} << 10;
// Memory a chunk of n bytes takes with its rows, at the most rows it holds.
constexpr std::size_t chunk_memory(std::size_t n) {
  return n + TableChunks::rows_in(n) * (sizeof(Row) + sizeof(TextAt));
}
constexpr std::size_t kPage = 4096;

}  // namespace

ReadPlan plan_reading(std::size_t tables) {
  const std::size_t per_table = kReadingBudget / std::max<std::size_t>(tables, 1);
  // The chunks on their way, the cursor's block and the reader's.
  const std::size_t with_chunks = per_table / (kChunksOnTheirWay + 2);
  const std::size_t smallest = TableReader::kMinBlockBytes;
  if (chunk_memory(smallest) * 4 <= with_chunks) {
    std::size_t bytes = std::min(kLargestChunk, with_chunks / 2);
    while (bytes > smallest && chunk_memory(bytes) > with_chunks) bytes -= kPage;
    return {bytes / kPage * kPage, kChunksOnTheirWay};
  }
  // Tables too many for chunks ahead: each read by its own thread alone.
  std::size_t bytes = std::min(kLargestChunk, per_table / 2);
  while (bytes > smallest && chunk_memory(bytes) + bytes > per_table) bytes -= kPage;
  return {std::max(bytes, smallest), 0};
}

ReadPlan plan_for_file(ReadPlan plan, std::optional<std::uint64_t> file_bytes) {
  if (file_bytes && *file_bytes + kPage < plan.chunk_bytes) {
    // The whole file in one chunk, with room to see that it has ended.
    plan.chunk_bytes = static_cast<std::size_t>(*file_bytes / kPage * kPage + kPage);
    if (plan.chunks > 0) plan.chunks = 1;
  }
  return plan;
}

OpenTable::OpenTable(const std::filesystem::path& path) {
  errno = 0;
  file_ = platform::open_table(path, "rb");
  error_number_ = errno;
  std::error_code error;
  if (file_ != nullptr && std::filesystem::is_regular_file(path, error)) {
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (!error) size_ = bytes;
  }
}

OpenTable::~OpenTable() {
  if (file_ != nullptr) (void)std::fclose(file_);  // read only: nothing to lose
}

CurveReading OpenTable::unopened() const {
  CurveReading reading;
  reading.failure = ReadFailure::kCannotOpen;
  reading.error_number = error_number_;
  return reading;
}

TableCursor::TableCursor(std::FILE* stream, std::string_view expected_title, ReadPlan plan,
                         flow::Workers* workers)
    : reader_(stream, expected_title, plan.chunk_bytes) {
  if (plan.chunks > 0) {
    chunks_.emplace(stream, reader_.block_bytes(), plan.chunks, workers);
    reader_.read_from(&*chunks_);
  }
  bytes_.resize(reader_.block_bytes());
  rows_.resize(TableChunks::rows_in(reader_.block_bytes()));
  texts_.resize(rows_.size());
}

TableCursor::Status TableCursor::next_block() {
  if (ended_) {
    end_ = *ended_;
    return end_.status;
  }
  if (left_) return Status::kReadError;
  std::size_t count = 0;
  for (;;) {
    // The rows parsed off the front of the buffer, at once.
    if (count == 0) count = reader_.take_parsed(rows_, texts_);
    Status status = Status::kRow;
    const bool decided = reader_.next_buffered(status);
    if (decided && status == Status::kRow) {
      if (count == rows_.size()) {
        // Rows shorter than any the program writes.
        rows_.resize(2 * count);
        texts_.resize(2 * count);
      }
      const RowText& text = reader_.row_text();
      rows_[count] = reader_.row();
      texts_[count] = text_at(text, reader_.buffer(), reader_.row());
      ++count;
      continue;
    }
    if (decided) {
      ended_ = End{status, reader_.bytes(), reader_.line(), reader_.error_number()};
      reader_.take_buffer(bytes_);
      break;
    }
    // The buffer is used up: its rows keep its bytes, the reader reads on
    // into another.
    if (count != 0) {
      reader_.take_buffer(bytes_);
      reader_.refill();
      break;
    }
    reader_.refill();
  }
  count_ = count;
  index_ = 0;
  if (count_ == 0) return next_block();  // the end, at once
  return next();
}

void TableCursor::leave() {
  if (left_) return;
  left_ = true;
  count_ = 0;
  index_ = 0;
  if (!ended_) ended_ = End{Status::kReadError, 0, 0, 0};
  if (chunks_) chunks_->release();
  reader_.release();
  std::vector<char>().swap(bytes_);
  std::vector<Row>().swap(rows_);
  std::vector<TextAt>().swap(texts_);
}

}  // namespace plot
