#include "csv_export.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

#include "catalogue.h"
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
};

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
      if (t.file != nullptr) (void)std::fclose(t.file);  // read only: nothing to lose
      t.file = nullptr;
    }
  };

  errno = 0;
  std::FILE* out = platform::open_file(path, "wb");
  if (out == nullptr) {
    result.write = {WriteFailure::kCannotCreate, errno};
    close_tables();
    return result;
  }
  std::string line = "\xEF\xBB\xBF";  // the byte-order mark: UTF-8
  const bool several = runs.size() > 1;
  for (const CsvRun& run : runs) {
    auto column = [&](std::string_view name) {
      return field(several ? fill(texts::kCsvRun, {{"run", run.label}, {"column", name}})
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
  bool written = std::fputs(line.c_str(), out) >= 0;
  result.lines = 1;

  for (;;) {
    bool any = false;
    for (OpenTable& t : tables) {
      t.has_row = t.reader != nullptr && t.reader->next() == TableReader::Status::kRow;
      if (!t.has_row) t.reader.reset();  // ended, or not a table: its columns stay empty
      any = any || t.has_row;
    }
    if (!any) break;
    line.clear();
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (r > 0) line += ';';
      // The tables of a run share their times: the first that still has a
      // row gives it.
      for (std::size_t i = 0; i < kProblemCount; ++i) {
        const OpenTable& t = tables[r * kProblemCount + i];
        if (t.has_row) {
          line += t.reader->row_text().t;
          break;
        }
      }
      for (std::size_t i = 0; i < kProblemCount; ++i) {
        const OpenTable& t = tables[r * kProblemCount + i];
        line += ';';
        if (t.has_row) line += t.reader->row_text().x;
        line += ';';
        if (t.has_row) line += t.reader->row_text().y;
      }
    }
    line += "\r\n";
    written = written && std::fwrite(line.data(), 1, line.size(), out) == line.size();
    ++result.lines;
    if (!written) break;
  }
  close_tables();
  const int write_errno = errno;
  errno = 0;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    result.write = {WriteFailure::kCannotWrite, !written ? write_errno : errno};
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return result;
}

}  // namespace plot
