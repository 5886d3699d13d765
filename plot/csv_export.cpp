#include "csv_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "catalogue.h"
#include "decimal_format.h"
#include "flight_text.h"
#include "platform.h"
#include "summary.h"
#include "table_reader.h"
#include "table_stream.h"
#include "template_fill.h"
#include "trajectory_problems.h"

namespace plot {
namespace {

// A field, quoted where it holds what would split it.
std::string field(std::string_view text) {
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The header line: each run's time and the x and y of each of its tables.
std::string header(const std::vector<CsvRun>& runs) {
  std::vector<std::string> labels(runs.size());
  std::transform(runs.begin(), runs.end(), labels.begin(),
                 [](const CsvRun& run) { return run.label; });
  std::string line;
  for (const TableColumn& column : table_columns(labels)) {
    if (!line.empty()) line += ';';
    line += field(column.name);
  }
  return "\xEF\xBB\xBF" + line + "\r\n";  // after the byte-order mark: UTF-8
}

// A table that has ended is read no further.
void finished(TableReader& /*reader*/) {}
void finished(TableCursor& cursor) { cursor.leave(); }

// The row's time as written, and ";x;y": from the row's text, or from the
// cells a cursor takes in one sweep.
std::string_view time_of(const TableReader& reader) { return reader.row_text().t; }
std::string_view time_of(const TableCursor& cursor) { return cursor.row_cells().t; }
template <class Put>
void put_cells(const TableReader& reader, char*& end, const Put& put) {
  *end++ = ';';
  put(reader.row_text().x);
  *end++ = ';';
  put(reader.row_text().y);
}
template <class Put>
void put_cells(const TableCursor& cursor, char*& /*end*/, const Put& put) {
  put(cursor.row_cells().xy);
}

template <class Reader>
struct OpenTable {
  Reader* reader = nullptr;
  bool has_row = false;
  bool taken = false;  // its row is on the line being written

  // The next row; none after the last, or where the file stops being a
  // table (its columns stay empty from there).
  void advance() {
    has_row = reader != nullptr && reader->next() == TableReader::Status::kRow;
    if (!has_row && reader != nullptr) {
      finished(*reader);
      reader = nullptr;
    }
  }
  [[nodiscard]] double t() const { return reader->row().t; }
};

// The order of the lines: by time, a time that is not a number after all
// that are.
bool earlier(double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); }
bool same_time(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The lines go to the file in batches of about this size; by a thread of
// their own, in a few that take turns.
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
constexpr std::size_t kBatches = 3;

// Each run's tables merged by their times: a line for every time that one
// of them has, in the order they come, with the rows of those that have it.
// Tables of one run share their times, and go line by line.  `readers`: the
// tables of the runs in turn, null where a table cannot be read.  The
// batches go by a thread that `start` starts, where it does.  False once a
// write has failed.
template <class Reader>
bool merge_lines(OutputFile& out, const std::vector<Reader*>& readers, CsvResult& result,
                 const table::BlockWriter::StartThread& start) {
  using trajectory::kProblemCount;
  const std::size_t runs = readers.size() / kProblemCount;
  std::vector<OpenTable<Reader>> tables(readers.size());
  for (std::size_t i = 0; i < readers.size(); ++i) {
    tables[i].reader = readers[i];
    tables[i].advance();
  }
  // Room for a batch and one more line of the longest numbers.
  const std::size_t longest_line =
      runs * (1 + 2 * kProblemCount) * (std::size_t{decimal::kMaxFixed5Length} + 1) + 2;
  std::FILE* const file = out.stream();
  table::BlockWriter batches(kBatchBytes + longest_line, start ? kBatches : 1, nullptr);
  if (file != nullptr && start) batches.start(file, start);
  char* end = batches.block();
  // The batch being made goes to the file; false once a write has failed.
  auto hand_over = [&] {
    const auto size = static_cast<std::size_t>(end - batches.block());
    const bool handed = batches.hand_over(file, size, {result.lines, 0});
    end = batches.block();
    return handed;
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
  bool written = file != nullptr;
  while (written) {
    bool any = false;
    char* const line_start = end;
    for (std::size_t r = 0; r < runs; ++r) {
      OpenTable<Reader>* const first = &tables[r * kProblemCount];
      const OpenTable<Reader>* soonest = nullptr;
      for (std::size_t i = 0; i < kProblemCount; ++i) {
        const OpenTable<Reader>& t = first[i];
        if (t.has_row && (soonest == nullptr || earlier(t.t(), soonest->t()))) soonest = &t;
      }
      if (r > 0) *end++ = ';';
      if (soonest != nullptr) put(time_of(*soonest->reader));
      for (std::size_t i = 0; i < kProblemCount; ++i) {
        OpenTable<Reader>& t = first[i];
        t.taken = soonest != nullptr && t.has_row && same_time(t.t(), soonest->t());
        if (t.taken) {
          put_cells(*t.reader, end, put);
        } else {
          *end++ = ';';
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
    if (static_cast<std::size_t>(end - batches.block()) >= kBatchBytes) written = hand_over();
    for (OpenTable<Reader>& t : tables) {
      if (t.taken) t.advance();
    }
  }
  if (written && end != batches.block()) written = hand_over();
  written = batches.finish() && written;
  if (!written && file != nullptr) out.write_failed(batches.failure().error_number);
  for (OpenTable<Reader>& t : tables) {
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
  for (const CsvRun& run : runs) {
    for (std::size_t i = 0; i < kProblemCount; ++i) {
      std::FILE* const file =
          written_ && i < run.tables.size() ? platform::open_file(run.tables[i], "rb") : nullptr;
      if (file != nullptr) {
        files.push_back(file);
        owned.push_back(std::make_unique<TableReader>(file, kProblems[i].title));
      }
      readers.push_back(file != nullptr ? owned.back().get() : nullptr);
    }
  }
  if (written_) written_ = merge_lines(out_, readers, result_, {});
  owned.clear();
  for (std::FILE* file : files) (void)std::fclose(file);  // read only: nothing to lose
  give_up_if_failed();
}

void CsvDraft::write_lines(const std::vector<TableCursor*>& cursors,
                           const table::BlockWriter::StartThread& start_writer) {
  if (written_) {
    written_ = merge_lines(out_, cursors, result_, start_writer);
  } else {
    for (TableCursor* cursor : cursors) {
      if (cursor != nullptr) cursor->leave();
    }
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
