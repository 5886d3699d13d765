// The tables of one or more runs as one CSV file that a spreadsheet with
// Russian settings opens as numbers: UTF-8 with a byte-order mark, ";"
// between fields, the decimal comma, CR LF; a header of names and units,
// then one line per time point with t and each model's x and y, the numbers
// exactly as the tables print them, an empty field where a table has
// already ended.  Each table's row is on the line of its own time: tables
// left by another run, of another step, get lines of their own times, and
// empty fields on the others.  Streamed: the tables are read side by side,
// line by line, and each number is copied from the row's own text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "table_curve.h"
#include "table_stream.h"
#include "workers.h"

namespace plot {

// The most lines a spreadsheet shows, the header included.
inline constexpr std::uint64_t kSpreadsheetLines = 1048576;

struct CsvResult {
  WriteResult write;        // whether the file was written; a failure leaves what was there
  std::uint64_t lines = 0;  // the lines written, the header included
};

// One run: its label (UTF-8) and the paths of its tables, in the order of
// the problems (a table that cannot be read gives empty columns).
struct CsvRun {
  std::string label;
  std::vector<std::filesystem::path> tables;
};

CsvResult write_csv(const std::filesystem::path& path, const std::vector<CsvRun>& runs);

// The CSV being written: the file is opened and its header written at
// once, the lines come from the tables; it takes the target's place only
// by finish(), and a draft not finished leaves whatever was there.
class CsvDraft {
 public:
  CsvDraft(const std::filesystem::path& path, const std::vector<CsvRun>& runs);
  CsvDraft(const CsvDraft&) = delete;
  CsvDraft& operator=(const CsvDraft&) = delete;
  CsvDraft(CsvDraft&&) = delete;
  CsvDraft& operator=(CsvDraft&&) = delete;
  ~CsvDraft() = default;

  // The lines from the runs' tables, opened and read here.
  void write_lines(const std::vector<CsvRun>& runs);
  // The same, the tables read by `plan` and their chunks parsed by
  // `workers`, which also write the lines while the next are made (null:
  // all of it here).
  void write_lines(const std::vector<CsvRun>& runs, const ReadPlan& plan, flow::Workers* workers);
  // Puts it in the target's place (a draft whose writing failed is already
  // gone); how it went.
  CsvResult finish();

 private:
  void give_up_if_failed();

  OutputFile out_;
  CsvResult result_;
  bool written_ = false;   // whether every byte so far went
  bool finished_ = false;  // whether out_ is finished
};

}  // namespace plot
