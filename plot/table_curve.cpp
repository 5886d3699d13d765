#include "table_curve.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "curve_thinning.h"
#include "table_format.h"
#include "table_reader.h"

namespace plot {

CurveReading read_curve(int number, const std::string& path) {
  CurveReading result;
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    result.failure = ReadFailure::kCannotOpen;
    result.error_number = errno;
    return result;
  }
  TableReader reader(file, table::table_text(number).title);
  CurveThinner thinner;
  bool finite = true;
  TableReader::Status status = TableReader::Status::kRow;
  while ((status = reader.next()) == TableReader::Status::kRow) {
    const Row& row = reader.row();
    finite = finite && std::isfinite(row.t) && std::isfinite(row.x) && std::isfinite(row.y);
    if (finite) thinner.add(row.t, row.x, row.y);
  }
  const int read_errno = errno;
  (void)std::fclose(file);  // opened for reading: nothing is lost if this fails
  if (status == TableReader::Status::kReadError) {
    result.failure = ReadFailure::kCannotRead;
    result.error_number = read_errno;
  } else if (status == TableReader::Status::kBadFormat || thinner.empty()) {
    result.failure = ReadFailure::kNotATable;
    result.line = std::max<std::uint64_t>(reader.line(), 1);
  } else {
    result.curve = Curve{thinner.points(), thinner.highest(), thinner.last()};
  }
  return result;
}

WriteResult write_file(const std::string& path, std::string_view bytes) {
  errno = 0;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return {WriteFailure::kCannotCreate, errno};
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const int write_errno = errno;
  errno = 0;
  const bool closed = std::fclose(out) == 0;
  if (written && closed) return {};
  const int error_number = !written ? write_errno : errno;
  (void)std::remove(path.c_str());
  return {WriteFailure::kCannotWrite, error_number};
}

}  // namespace plot
