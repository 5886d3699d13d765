// One problem's table read from its file as a thinned curve with its
// summary, or why it could not be read; the deviation of the Verlet table
// from the exact one.  Nothing is printed here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "run_data.h"
#include "trajectory_problems.h"

namespace plot {

enum class ReadFailure {
  kNone,
  kCannotOpen,  // the file could not be opened (error_number says why)
  kCannotRead,  // reading it failed (error_number says why)
  kNotATable,   // it is not a table of this problem (line says where)
  kUtf16,       // it is UTF-16 text, which is not read
};

struct CurveReading {
  std::optional<Curve> curve;  // when it was read
  ReadFailure failure = ReadFailure::kNone;
  int error_number = 0;    // the system's errno; 0 if none was given
  std::uint64_t line = 0;  // for kNotATable: the first line that is not as it must be
};

// Reads the problem's table from the file `path`.  The curve ends where the
// rows stop being finite.
CurveReading read_curve(const trajectory::Problem& problem, const std::filesystem::path& path);

// The Verlet table against the exact one, read side by side: none unless
// both are readable tables on the same time grid (equal times row by row).
std::optional<Deviation> verlet_deviation(const trajectory::VerletPair& pair,
                                          const std::filesystem::path& verlet_path,
                                          const std::filesystem::path& exact_path);

enum class WriteFailure { kNone, kCannotCreate, kCannotWrite };

struct WriteResult {
  WriteFailure failure = WriteFailure::kNone;
  int error_number = 0;
};

// Writes `bytes` as the file `path`; on a failure nothing of it is left.
WriteResult write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace plot
