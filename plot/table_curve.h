// One problem's table read from its file as a thinned curve, or why it
// could not be read.  Nothing is printed here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "svg_chart.h"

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

enum class WriteFailure { kNone, kCannotCreate, kCannotWrite };

struct WriteResult {
  WriteFailure failure = WriteFailure::kNone;
  int error_number = 0;
};

// Writes `bytes` as the file `path`; on a failure nothing of it is left.
WriteResult write_file(const std::string& path, std::string_view bytes);

}  // namespace plot
