#include "csv_export.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "catalogue.h"
#include "flight_text.h"
#include "platform.h"
#include "table_reader.h"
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

struct OpenTable {
  std::FILE* file = nullptr;
  std::unique_ptr<TableReader> reader;
  bool has_row = false;
  bool taken = false;  // its row is on the line being written

  // The next row; none after the last, or where the file stops being a
  // table (its columns stay empty from there).
  void advance() {
    has_row = reader != nullptr && reader->next() == TableReader::Status::kRow;
    if (!has_row) reader.reset();
  }
  [[nodiscard]] double t() const { return reader->row().t; }
};

// The order of the lines: by time, a time that is not a number after all
// that are.
bool earlier(double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); }
bool same_time(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

CsvResult write_csv(const std::filesystem::path& path, const std::vector<CsvRun>& runs) {
  using template_fill::fill;
  using trajectory::kProblemCount;
  using trajectory::kProblems;
  CsvResult result;
  std::vector<OpenTable> tables;
  for (const CsvRun& run : runs) {
    for (std::size_t i = 0; i < kProblemCount; ++i) {
      OpenTable t;
      t.file = i < run.tables.size() ? platform::open_file(run.tables[i], "rb") : nullptr;
      if (t.file != nullptr) t.reader = std::make_unique<TableReader>(t.file, kProblems[i].title);
      tables.push_back(std::move(t));
    }
  }
  auto close_tables = [&tables] {
    for (OpenTable& t : tables) {
      t.reader.reset();
      if (t.file != nullptr) (void)std::fclose(t.file);  // read only: nothing to lose
      t.file = nullptr;
    }
  };

  OutputFile out(path);
  if (!out.open()) {
    close_tables();
    result.write = out.finish();
    return result;
  }
  std::string line = "\xEF\xBB\xBF";  // the byte-order mark: UTF-8
  const bool several = runs.size() > 1;
  for (const CsvRun& run : runs) {
    const std::string label = shown_name(run.label);
    auto column = [&](std::string_view name) {
      return field(several ? fill(texts::kCsvRun, {{"run", label}, {"column", name}})
                           : std::string(name));
    };
    if (&run != &runs.front()) line += ';';
    line += column(texts::kCsvTime);
    for (const trajectory::Problem& p : kProblems) {
      const std::string n = std::to_string(p.number);
      line += ';' + column(fill(texts::kCsvX, {{"n", n}}));
      line += ';' + column(fill(texts::kCsvY, {{"n", n}}));
    }
  }
  line += "\r\n";
  bool written = out.write(line);
  result.lines = 1;

  // Each run's tables merged by their times: a line for every time that one
  // of them has, in the order they come, with the rows of those that have
  // it.  Tables of one run share their times, and go line by line.
  for (OpenTable& t : tables) t.advance();
  while (written) {
    bool any = false;
    line.clear();
    for (std::size_t r = 0; r < runs.size(); ++r) {
      OpenTable* const first = &tables[r * kProblemCount];
      const OpenTable* soonest = nullptr;
      for (std::size_t i = 0; i < kProblemCount; ++i) {
        const OpenTable& t = first[i];
        if (t.has_row && (soonest == nullptr || earlier(t.t(), soonest->t()))) soonest = &t;
      }
      if (r > 0) line += ';';
      if (soonest != nullptr) line += soonest->reader->row_text().t;
      for (std::size_t i = 0; i < kProblemCount; ++i) {
        OpenTable& t = first[i];
        t.taken = soonest != nullptr && t.has_row && same_time(t.t(), soonest->t());
        line += ';';
        if (t.taken) line += t.reader->row_text().x;
        line += ';';
        if (t.taken) line += t.reader->row_text().y;
      }
      any = any || soonest != nullptr;
    }
    if (!any) break;
    line += "\r\n";
    written = out.write(line);
    ++result.lines;
    for (OpenTable& t : tables) {
      if (t.taken) t.advance();
    }
  }
  close_tables();
  result.write = out.finish();
  return result;
}

}  // namespace plot
