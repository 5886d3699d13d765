// One problem's table read from its file as a thinned curve with its
// summary, or why it could not be read; the deviation of problem 2 from
// problem 3.  Nothing is printed here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run_data.h"

namespace plot {

enum class ReadFailure {
  kNone,
  kCannotOpen,  // the file could not be opened (error_number says why)
  kCannotRead,  // reading it failed (error_number says why)
  kNotATable,   // it is not a table of this problem (line says where)
};

struct CurveReading {
  std::optional<Curve> curve;  // when it was read
  ReadFailure failure = ReadFailure::kNone;
  int error_number = 0;    // the system's errno; 0 if none was given
  std::uint64_t line = 0;  // for kNotATable: the first line that is not as it must be
};

// Reads problem `number`'s table (1 to 4) from the file `path`.  The curve
// ends where the rows stop being finite.
CurveReading read_curve(int number, const std::string& path);

// Problem 2's table against problem 3's, read side by side: none unless
// both are readable tables on the same time grid (equal times row by row).
std::optional<Deviation> verlet_deviation(const std::string& problem2_path,
                                          const std::string& problem3_path);

enum class WriteFailure { kNone, kCannotCreate, kCannotWrite };

struct WriteResult {
  WriteFailure failure = WriteFailure::kNone;
  int error_number = 0;
};

// Writes `bytes` as the file `path`; on a failure nothing of it is left.
WriteResult write_file(const std::string& path, std::string_view bytes);

}  // namespace plot
