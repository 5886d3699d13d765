#include "csv_export.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "catalogue.h"
#include "csv_field.h"
#include "decimal_format.h"
#include "flight_text.h"
#include "pipeline.h"
#include "platform.h"
#include "summary.h"
#include "table_reader.h"
#include "table_stream.h"
#include "template_fill.h"
#include "trajectory_problems.h"

namespace plot {
namespace {

// The header line: each run's time and the x and y of each of its tables.
std::string header(const std::vector<CsvRun>& runs) {
  std::vector<std::string> labels(runs.size());
  std::transform(runs.begin(), runs.end(), labels.begin(),
                 [](const CsvRun& run) { return run.label; });
  std::string line;
  for (const TableColumn& column : table_columns(labels)) {
    if (!line.empty()) line += ';';
    line += spreadsheet::field(column.name);
  }
  return "\xEF\xBB\xBF" + line + "\r\n";  // after the byte-order mark: UTF-8
}

// A table that has ended is read no further.
void finished(TableReader& /*reader*/) {}
void finished(TableCursor& cursor) { cursor.leave(); }

template <class Reader>
struct MergedTable {
  Reader* reader = nullptr;
  bool has_row = false;
  bool taken = false;  // its row is on the line being written

  // The next row; none after the last, or where the file stops being a
  // table (its columns stay empty from there).
  void advance() {
    has_row = reader != nullptr && reader->next() == TableReader::Status::kRow;
    if (has_row) {
      time = reader->row().t;
    } else if (reader != nullptr) {
      finished(*reader);
      reader = nullptr;
    }
  }
  [[nodiscard]] double t() const { return time; }
  double time = 0;  // of the row
};

// The order of the lines: by time, a time that is not a number after all
// that are.
bool earlier(double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); }
bool same_time(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The lines go to the file in batches of about this size, a few on their
// way at once: written by the workers while the next are made.
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
constexpr std::size_t kBatches = 3;

struct Batch {
  std::vector<char> bytes;
  std::size_t size = 0;
};

// The batches' writer, in their order; the first write that fails stops
// the rest.
struct BatchFile {
  std::FILE* file;
  std::atomic<bool> failed{false};
  int error_number = 0;  // the writer's until the batches have ended

  void write(const Batch& batch) {
    if (failed.load(std::memory_order_relaxed) || batch.size == 0) return;
    errno = 0;
    if (std::fwrite(batch.bytes.data(), 1, batch.size, file) != batch.size) {
      error_number = errno;
      failed.store(true, std::memory_order_relaxed);
    }
  }
};

// Each run's tables merged by their times: a line for every time that one
// of them has, in the order they come, with the rows of those that have it.
// Tables of one run share their times, and go line by line.  `readers`: the
// tables of the runs in turn, null where a table cannot be read.  The
// batches are written by `workers` (null: here).  False once a write has
// failed.
template <class Reader>
bool merge_lines(OutputFile& out, const std::vector<Reader*>& readers, CsvResult& result,
                 flow::Workers* workers) {
  using trajectory::kProblemCount;
  const std::size_t runs = readers.size() / kProblemCount;
  std::vector<MergedTable<Reader>> tables(readers.size());
  for (std::size_t i = 0; i < readers.size(); ++i) {
    tables[i].reader = readers[i];
    tables[i].advance();
  }
  // Room for a batch and one more line of the longest numbers.
  const std::size_t longest_line =
      runs * (1 + 2 * kProblemCount) * (std::size_t{decimal::kMaxFixed5Length} + 1) + 2;
  BatchFile file{out.stream()};
  bool written = file.file != nullptr;
  {
    std::vector<Batch> batches(workers != nullptr ? kBatches : 1);
    for (Batch& b : batches) b.bytes.resize(kBatchBytes + longest_line);
    flow::Pipeline<Batch> pipeline(workers, std::move(batches),
                                   {.work = [](Batch& /*batch*/) {},
                                    .sink = [&file](const Batch& batch) { file.write(batch); }});
    Batch* batch = pipeline.free_item();
    char* end = batch->bytes.data();
    // The batch being made goes to the file; false once a write has failed.
    auto hand_over = [&] {
      batch->size = static_cast<std::size_t>(end - batch->bytes.data());
      pipeline.push();
      batch = pipeline.free_item();
      end = batch->bytes.data();
      return !file.failed.load(std::memory_order_relaxed);
    };
    auto put = [&end](std::string_view text) {
      // Mostly 7 to 32 bytes: two overlapping moves of a size the compiler
      // knows, rather than a call.
      const std::size_t n = text.size();
      const char* const from = text.data();
      if (n >= 16 && n <= 32) {
        std::memcpy(end, from, 16);
        std::memcpy(end + n - 16, from + n - 16, 16);
      } else if (n >= 8 && n < 16) {
        std::memcpy(end, from, 8);
        std::memcpy(end + n - 8, from + n - 8, 8);
      } else if (n >= 4 && n < 8) {
        std::memcpy(end, from, 4);
        std::memcpy(end + n - 4, from + n - 4, 4);
      } else {
        std::memcpy(end, from, n);
      }
      end += n;
    };
    while (written) {
      bool any = false;
      char* const line_start = end;
      for (std::size_t r = 0; r < runs; ++r) {
        MergedTable<Reader>* const first = &tables[r * kProblemCount];
        const MergedTable<Reader>* soonest = nullptr;
        for (std::size_t i = 0; i < kProblemCount; ++i) {
          const MergedTable<Reader>& t = first[i];
          if (t.has_row && (soonest == nullptr || earlier(t.t(), soonest->t()))) soonest = &t;
        }
        if (r > 0) *end++ = ';';
        if (soonest != nullptr) put(soonest->reader->row_text().t);
        for (std::size_t i = 0; i < kProblemCount; ++i) {
          MergedTable<Reader>& t = first[i];
          t.taken = soonest != nullptr && t.has_row && same_time(t.t(), soonest->t());
          *end++ = ';';
          if (t.taken) {
            const RowText text = t.reader->row_text();
            put(text.x);
            *end++ = ';';
            put(text.y);
          } else {
            *end++ = ';';
          }
        }
        any = any || soonest != nullptr;
      }
      if (!any) {
        end = line_start;
        break;
      }
      *end++ = '\r';
      *end++ = '\n';
      ++result.lines;
      if (static_cast<std::size_t>(end - batch->bytes.data()) >= kBatchBytes) written = hand_over();
      for (MergedTable<Reader>& t : tables) {
        if (t.taken) t.advance();
      }
    }
    if (written && end != batch->bytes.data()) (void)hand_over();
    pipeline.finish();
  }
  written = written && !file.failed.load(std::memory_order_relaxed);
  if (!written && file.file != nullptr) out.write_failed(file.error_number);
  for (MergedTable<Reader>& t : tables) {
    if (t.reader != nullptr) finished(*t.reader);
  }
  return written;
}

}  // namespace

CsvResult write_csv(const std::filesystem::path& path, const std::vector<CsvRun>& runs) {
  CsvDraft draft(path, runs);
  draft.write_lines(runs);
  return draft.finish();
}

CsvDraft::CsvDraft(const std::filesystem::path& path, const std::vector<CsvRun>& runs)
    : out_(path) {
  written_ = out_.open();
  if (written_) {
    written_ = out_.write(header(runs));
    result_.lines = 1;
  }
}

void CsvDraft::write_lines(const std::vector<CsvRun>& runs) {
  using trajectory::kProblemCount;
  using trajectory::kProblems;
  std::vector<std::FILE*> files;
  std::vector<std::unique_ptr<TableReader>> owned;
  std::vector<TableReader*> readers;
  // Every table read at once: blocks within the reading's budget.
  const std::size_t block_bytes = plan_reading(runs.size() * kProblemCount).chunk_bytes;
  for (const CsvRun& run : runs) {
    for (std::size_t i = 0; i < kProblemCount; ++i) {
      std::FILE* const file =
          written_ && i < run.tables.size() ? platform::open_table(run.tables[i], "rb") : nullptr;
      if (file != nullptr) {
        files.push_back(file);
        owned.push_back(std::make_unique<TableReader>(file, kProblems[i].title, block_bytes));
      }
      readers.push_back(file != nullptr ? owned.back().get() : nullptr);
    }
  }
  if (written_) written_ = merge_lines(out_, readers, result_, nullptr);
  owned.clear();
  for (std::FILE* file : files) (void)std::fclose(file);  // read only: nothing to lose
  give_up_if_failed();
}

void CsvDraft::write_lines(const std::vector<CsvRun>& runs, const ReadPlan& plan,
                           flow::Workers* workers) {
  using trajectory::kProblemCount;
  using trajectory::kProblems;
  if (written_) {
    std::vector<std::unique_ptr<OpenTable>> files;
    std::vector<std::unique_ptr<TableCursor>> owned;
    std::vector<TableCursor*> cursors;
    int too_many = 0;  // the system's errno where it would open no more files
    for (const CsvRun& run : runs) {
      for (std::size_t i = 0; i < kProblemCount; ++i) {
        TableCursor* cursor = nullptr;
        if (i < run.tables.size()) {
          const OpenTable& table = *files.emplace_back(std::make_unique<OpenTable>(run.tables[i]));
          const int error = table.error_number();
          if (table.file() == nullptr && (error == EMFILE || error == ENFILE)) too_many = error;
          if (table.file() != nullptr) {
            cursor = owned
                         .emplace_back(std::make_unique<TableCursor>(
                             table.file(), kProblems[i].title, plan_for_file(plan, table.size()),
                             workers))
                         .get();
          }
        }
        cursors.push_back(cursor);
      }
    }
    if (too_many != 0) {
      // Columns left empty for want of a file to read them by would pass for
      // tables that are not there: no CSV rather than that.
      out_.write_failed(too_many);
      written_ = false;
    } else {
      written_ = merge_lines(out_, cursors, result_, workers);
    }
    owned.clear();  // before their files close
  }
  give_up_if_failed();
}

void CsvDraft::give_up_if_failed() {
  // What was written of it goes now, and takes no room from the picture.
  if (!written_ && !finished_) {
    result_.write = out_.finish();
    finished_ = true;
  }
}

CsvResult CsvDraft::finish() {
  if (!finished_) result_.write = out_.finish();
  finished_ = true;
  return result_;
}

}  // namespace plot
