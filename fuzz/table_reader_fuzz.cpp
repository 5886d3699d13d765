// libFuzzer target: the table reader and the flight analysis on arbitrary
// bytes.
//
// The first byte picks the problem whose title is expected; the rest is
// the file.  Whatever the bytes, reading ends in rows then the end, or in a
// clear refusal (not a table, with the line), never in a crash; the summary
// of the rows read is always one of the ways a table ends, and counts
// them all unless the time went back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "flight_analysis.h"
#include "table_reader.h"
#include "trajectory_problems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const trajectory::Problem& problem = trajectory::kProblems[data[0] % trajectory::kProblemCount];
  // The bytes as a stream in memory (an empty one from a one-byte buffer
  // that is never read).
  static char empty = 0;
  std::FILE* file = size > 1 ? fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb")
                             : fmemopen(&empty, 1, "rb");
  if (file == nullptr) return 0;
  if (size == 1) (void)std::fgetc(file);
  plot::TableReader reader(file, problem.title);
  plot::FlightAnalysis analysis;
  std::uint64_t rows = 0;
  plot::TableReader::Status status = plot::TableReader::Status::kRow;
  while ((status = reader.next()) == plot::TableReader::Status::kRow) {
    const plot::Row& row = reader.row();
    analysis.add(row.t, row.x, row.y);
    ++rows;
    if (reader.row_text().t.empty()) std::abort();  // a row has its numbers
  }
  (void)std::fclose(file);
  // A refusal names its line; only an empty file has none.
  if (status == plot::TableReader::Status::kBadFormat && reader.line() == 0 && size > 1) {
    std::abort();
  }
  if (status != plot::TableReader::Status::kEnd &&
      status != plot::TableReader::Status::kBadFormat &&
      status != plot::TableReader::Status::kUtf16 &&
      status != plot::TableReader::Status::kReadError) {
    std::abort();
  }
  // Every row is the analysis's, up to the first whose time goes back.
  const plot::FlightSummary summary = analysis.finish(false);
  if (summary.rows > rows) std::abort();
  if (summary.end != plot::TableEnd::kTimeBack && summary.rows != rows) std::abort();
  return 0;
}
