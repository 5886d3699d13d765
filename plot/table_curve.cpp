#include "table_curve.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "curve_thinning.h"
#include "platform.h"
#include "table_format.h"
#include "table_reader.h"

namespace plot {

CurveReading read_curve(const trajectory::Problem& problem, const std::filesystem::path& path) {
  CurveReading result;
  errno = 0;
  std::FILE* file = platform::open_file(path, "rb");
  if (file == nullptr) {
    result.failure = ReadFailure::kCannotOpen;
    result.error_number = errno;
    return result;
  }
  TableReader reader(file, problem.title);
  CurveThinner thinner;
  FlightAnalysis analysis;
  bool finite = true;
  double last_t = 0;  // of the last row, finite or not
  TableReader::Status status = TableReader::Status::kRow;
  while ((status = reader.next()) == TableReader::Status::kRow) {
    const Row& row = reader.row();
    last_t = row.t;
    if (finite && !(std::isfinite(row.t) && std::isfinite(row.x) && std::isfinite(row.y))) {
      finite = false;
      analysis.stop_at_non_finite();
    }
    if (finite) {
      thinner.add(row.t, row.x, row.y);
      analysis.add(row.t, row.x, row.y);
    }
  }
  const int read_errno = errno;
  (void)std::fclose(file);  // opened for reading: nothing is lost if this fails
  if (status == TableReader::Status::kReadError) {
    result.failure = ReadFailure::kCannotRead;
    result.error_number = read_errno;
  } else if (status == TableReader::Status::kUtf16) {
    result.failure = ReadFailure::kUtf16;
  } else if (status == TableReader::Status::kBadFormat || thinner.empty()) {
    result.failure = ReadFailure::kNotATable;
    result.line = std::max<std::uint64_t>(reader.line(), 1);
  } else {
    const bool cut = table::looks_cut(reader.bytes());
    result.curve = Curve{thinner.points(), analysis.finish(cut)};
    if (cut) result.curve->summary.last_t = last_t;
  }
  return result;
}

std::optional<Deviation> verlet_deviation(const trajectory::VerletPair& pair,
                                          const std::filesystem::path& verlet_path,
                                          const std::filesystem::path& exact_path) {
  std::FILE* verlet = platform::open_file(verlet_path, "rb");
  std::FILE* exact = platform::open_file(exact_path, "rb");
  std::optional<Deviation> result;
  if (verlet != nullptr && exact != nullptr) {
    TableReader a(verlet, pair.verlet->title);
    TableReader b(exact, pair.exact->title);
    CurveThinner thinner;
    Deviation deviation;
    bool shared = true;
    for (;;) {
      const TableReader::Status sa = a.next();
      const TableReader::Status sb = b.next();
      if (sa != TableReader::Status::kRow || sb != TableReader::Status::kRow) {
        // One table ends: the deviation is known up to there, unless a
        // file is not a readable table at all.
        auto readable = [](TableReader::Status s) {
          return s == TableReader::Status::kRow || s == TableReader::Status::kEnd;
        };
        shared = readable(sa) && readable(sb);
        break;
      }
      if (a.row_text().t != b.row_text().t) {
        shared = false;
        break;
      }
      const double d = std::hypot(a.row().x - b.row().x, a.row().y - b.row().y);
      if (!std::isfinite(d)) break;
      thinner.add(a.row().t, a.row().t, d);
      if (thinner.count() == 1 || d > deviation.largest) {
        deviation.largest = d;
        deviation.largest_t = a.row().t;
      }
    }
    if (shared && thinner.count() > 1) {
      deviation.points = thinner.points();
      result = deviation;
    }
  }
  if (verlet != nullptr) (void)std::fclose(verlet);
  if (exact != nullptr) (void)std::fclose(exact);
  return result;
}

WriteResult write_file(const std::filesystem::path& path, std::string_view bytes) {
  errno = 0;
  std::FILE* out = platform::open_file(path, "wb");
  if (out == nullptr) return {WriteFailure::kCannotCreate, errno};
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const int write_errno = errno;
  errno = 0;
  const bool closed = std::fclose(out) == 0;
  if (written && closed) return {};
  const int error_number = !written ? write_errno : errno;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return {WriteFailure::kCannotWrite, error_number};
}

}  // namespace plot
