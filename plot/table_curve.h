// One problem's table read from its file as a thinned curve with its
// summary, or why it could not be read; the deviation of the Verlet table
// from the exact one; the files trajectory-plot writes.  Nothing is printed
// here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "curve_thinning.h"
#include "run_data.h"
#include "table_reader.h"
#include "trajectory_problems.h"

namespace plot {

enum class ReadFailure {
  kNone,
  kCannotOpen,  // the file could not be opened (error_number says why)
  kCannotRead,  // reading it failed (error_number says why)
  kNotATable,   // it is not a table of this problem (line says where)
  kUtf16,       // it is UTF-16 text, which is not read
  kNoRows,      // the title of the table, and not one row after it
};

struct CurveReading {
  std::optional<Curve> curve;  // when it was read
  ReadFailure failure = ReadFailure::kNone;
  int error_number = 0;    // the system's errno; 0 if none was given
  std::uint64_t line = 0;  // for kNotATable: the first line that is not as it must be
};

// Reads the problem's table from the file `path`.  The curve ends where the
// rows stop being finite; a table whose rows are never finite gives a curve
// without points.
CurveReading read_curve(const trajectory::Problem& problem, const std::filesystem::path& path);

// The same from the rows of a table as they come, for a table read once
// for everything drawn and written of it.
class CurveBuilder {
 public:
  void add(const Row& row);
  // How the reading ended, as the reader says it: its status after the
  // last row, the bytes read, the line, the errno.
  CurveReading finish(TableReader::Status status, std::uint64_t bytes, std::uint64_t line,
                      int error_number);

 private:
  CurveThinner thinner_;
  FlightAnalysis analysis_;
  std::vector<double> grid_;
  TableSample sample_;
  std::uint64_t rows_ = 0;           // finite or not
  std::uint64_t next_grid_row_ = 1;  // 1, 2, 4, 8, ...
  bool finite_ = true;
  double last_t_ = 0;  // of the last row, finite or not
};

// The Verlet table against the exact one, read side by side: none unless
// both are readable tables on the same time grid (equal times row by row).
// `grids_differ`, when given, tells whether it is none because the times
// part.
std::optional<Deviation> verlet_deviation(const trajectory::VerletPair& pair,
                                          const std::filesystem::path& verlet_path,
                                          const std::filesystem::path& exact_path,
                                          bool* grids_differ = nullptr);

class TableCursor;
// The deviation from cursors of the two tables; both are left when it is
// known.
std::optional<Deviation> verlet_deviation(TableCursor& verlet, TableCursor& exact,
                                          bool* grids_differ = nullptr);
// The curve of the table a cursor reads, to its end; the cursor is left.
CurveReading read_curve(TableCursor& cursor);

// The curves of the Verlet table and the exact one, and the deviation, from
// one reading of each: what read_curve and verlet_deviation give.  Both
// cursors are left.
struct PairReading {
  CurveReading verlet;
  CurveReading exact;
  std::optional<Deviation> deviation;
  bool grids_differ = false;
};
PairReading read_pair(TableCursor& verlet, TableCursor& exact);

// Whether two tables may be of one run: their times agree at every row both
// have.
bool same_grid(const Curve& a, const Curve& b);

// The step of a table from its times, as it was typed (typed_step); 0 for a
// table of one row.
double grid_step(const Curve& curve);

// The file a path names: its symbolic links followed (a link to a file not
// made yet, to the name that file will have), absolute, without "." and
// "..".  Two paths of the same name are one file.
std::filesystem::path file_name_of(const std::filesystem::path& path);

enum class WriteFailure { kNone, kCannotCreate, kCannotWrite };

struct WriteResult {
  WriteFailure failure = WriteFailure::kNone;
  int error_number = 0;
};

// A file that trajectory-plot writes, whole or not at all.  The bytes go
// into a new file beside the target (".NAME.XXXXXX"), which takes the
// target's place when it is complete; on a failure only that file is
// removed, and whatever the target held stays.  A symbolic link stays a
// link: the file it names is made or replaced.  A target that is not a
// regular file (a device such as /dev/null, a pipe, a terminal) is written
// straight, and nothing is created, renamed or removed.
class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path target) : target_(std::move(target)) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&&) = delete;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();  // a file left unfinished is closed, its temporary file removed

  // Opens it; false, with the failure in finish(), when it cannot be.
  bool open();
  // Appends bytes; false once a write has failed (the rest is not tried).
  bool write(std::string_view bytes);
  // Closes it and, when every byte went, puts it in the target's place.
  WriteResult finish();

  // For a writer that writes the stream itself: the stream, null where it
  // is not open or a write has failed; and the failure of such a write,
  // with the system's errno for it.
  [[nodiscard]] std::FILE* stream() const;
  void write_failed(int error_number);

 private:
  void fail(WriteFailure failure, int error_number);
  void discard();

  std::filesystem::path target_;
  std::filesystem::path resolved_;   // the file that is replaced
  std::filesystem::path temporary_;  // empty: written straight
  std::optional<std::filesystem::perms> keep_permissions_;
  std::FILE* stream_ = nullptr;
  WriteResult result_;
};

// Whether OutputFile writes `path` into a file beside it that takes its
// place once complete (and so leaves it as it was until then): not for a
// device, a pipe or whatever else is no regular file, written straight.
bool written_aside(const std::filesystem::path& path);

// Writes `bytes` as the file `path`, as OutputFile does.
WriteResult write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace plot
