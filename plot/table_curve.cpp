#include "table_curve.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "curve_thinning.h"
#include "platform.h"
#include "table_format.h"
#include "table_reader.h"
#include "table_stream.h"

namespace plot {

namespace fs = std::filesystem;

void CurveBuilder::add(const Row& row) {
  last_t_ = row.t;
  if (!std::isfinite(row.t)) {
    next_grid_row_ = 0;  // times that are no grid: none is kept from here on
  } else if (rows_ == next_grid_row_) {
    grid_.push_back(row.t);
    next_grid_row_ *= 2;
  }
  ++rows_;
  if (finite_ && !(std::isfinite(row.t) && std::isfinite(row.x) && std::isfinite(row.y))) {
    finite_ = false;
    analysis_.stop_at_non_finite();
  }
  if (finite_) {
    analysis_.add(row.t, row.x, row.y);
    // Where the time went back, the rows from there on are no flight's.
    if (!analysis_.time_went_back()) thinner_.add(row.t, row.x, row.y);
  }
  sample_.add(row);
}

CurveReading CurveBuilder::finish(TableReader::Status status, std::uint64_t bytes,
                                  std::uint64_t line, int error_number) {
  CurveReading result;
  if (status == TableReader::Status::kReadError) {
    result.failure = ReadFailure::kCannotRead;
    result.error_number = error_number;
  } else if (status == TableReader::Status::kUtf16) {
    result.failure = ReadFailure::kUtf16;
  } else if (status == TableReader::Status::kBadFormat) {
    result.failure = ReadFailure::kNotATable;
    result.line = std::max<std::uint64_t>(line, 1);
  } else if (rows_ == 0) {
    result.failure = ReadFailure::kNoRows;
  } else {
    const bool cut = table::looks_cut(bytes);
    result.curve = Curve{thinner_.points(), analysis_.finish(cut), std::move(grid_), sample_};
    if (result.curve->summary.end == TableEnd::kCut) result.curve->summary.last_t = last_t_;
  }
  return result;
}

CurveReading read_curve(const trajectory::Problem& problem, const fs::path& path) {
  errno = 0;
  std::FILE* file = platform::open_table(path, "rb");
  if (file == nullptr) {
    CurveReading result;
    result.failure = ReadFailure::kCannotOpen;
    result.error_number = errno;
    return result;
  }
  TableReader reader(file, problem.title);
  // Its analysis takes a few hundred kilobytes: from the heap, where their
  // want is an exception, rather than from a stack that may not grow.
  const auto curve = std::make_unique<CurveBuilder>();
  TableReader::Status status = reader.next();
  for (; status == TableReader::Status::kRow; status = reader.next()) curve->add(reader.row());
  (void)std::fclose(file);  // opened for reading: nothing is lost if this fails
  return curve->finish(status, reader.bytes(), reader.line(), reader.error_number());
}

namespace {

// Whether two rows' times are written alike: mostly a few bytes, compared
// in two overlapping moves each rather than by a call.
bool same_text(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (b.size() != n) return false;
  auto equal_at = [&a, &b](std::size_t at, auto word) {
    std::memcpy(&word, a.data() + at, sizeof word);
    auto other = word;
    std::memcpy(&other, b.data() + at, sizeof other);
    return word == other;
  };
  if (n >= 8 && n <= 16) return equal_at(0, std::uint64_t{}) && equal_at(n - 8, std::uint64_t{});
  if (n >= 4 && n < 8) return equal_at(0, std::uint32_t{}) && equal_at(n - 4, std::uint32_t{});
  return a == b;
}

// Whether two rows' times are written alike.  Equal texts are equal
// doubles, so different doubles are different texts; for cursors, plain
// times of equal doubles are equal texts, known without the texts.
bool same_time_text(const TableReader& a, const TableReader& b) {
  return same_text(a.row_text().t, b.row_text().t);
}
bool same_time_text(const TableCursor& a, const TableCursor& b) {
  if (std::bit_cast<std::uint64_t>(a.row().t) != std::bit_cast<std::uint64_t>(b.row().t)) {
    return false;
  }
  return (a.plain_time() && b.plain_time()) || same_text(a.row_text().t, b.row_text().t);
}

// The deviation from two readers of the tables, TableReaders or cursors.
template <class Reader>
std::optional<Deviation> deviation_of(Reader& a, Reader& b, bool* grids_differ) {
  if (grids_differ != nullptr) *grids_differ = false;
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
    if (!same_time_text(a, b)) {
      shared = false;
      if (grids_differ != nullptr) *grids_differ = true;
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
  if (!shared || thinner.count() <= 1) return std::nullopt;
  deviation.points = thinner.points();
  return deviation;
}

}  // namespace

std::optional<Deviation> verlet_deviation(const trajectory::VerletPair& pair,
                                          const fs::path& verlet_path, const fs::path& exact_path,
                                          bool* grids_differ) {
  if (grids_differ != nullptr) *grids_differ = false;
  std::FILE* verlet = platform::open_table(verlet_path, "rb");
  std::FILE* exact = platform::open_table(exact_path, "rb");
  std::optional<Deviation> result;
  if (verlet != nullptr && exact != nullptr) {
    TableReader a(verlet, pair.verlet->title);
    TableReader b(exact, pair.exact->title);
    result = deviation_of(a, b, grids_differ);
  }
  if (verlet != nullptr) (void)std::fclose(verlet);
  if (exact != nullptr) (void)std::fclose(exact);
  return result;
}

std::optional<Deviation> verlet_deviation(TableCursor& verlet, TableCursor& exact,
                                          bool* grids_differ) {
  std::optional<Deviation> result = deviation_of(verlet, exact, grids_differ);
  verlet.leave();
  exact.leave();
  return result;
}

namespace {

// A cursor whose rows go to a curve as they are read.  The curve's
// analysis takes a few hundred kilobytes: from the heap, where their want is
// an exception, rather than from a stack that may not grow.
class CurveTee {
 public:
  explicit CurveTee(TableCursor& cursor)
      : cursor_(cursor), curve_(std::make_unique<CurveBuilder>()) {}
  TableReader::Status next() {
    status_ = cursor_.next();
    if (status_ == TableReader::Status::kRow) curve_->add(cursor_.row());
    return status_;
  }
  [[nodiscard]] const Row& row() const { return cursor_.row(); }
  [[nodiscard]] RowText row_text() const { return cursor_.row_text(); }
  [[nodiscard]] bool plain_time() const { return cursor_.plain_time(); }
  // The rest of the table, to the curve.
  CurveReading finish() {
    while (status_ == TableReader::Status::kRow) (void)next();
    CurveReading reading =
        curve_->finish(status_, cursor_.bytes(), cursor_.line(), cursor_.error_number());
    cursor_.leave();
    return reading;
  }
  [[nodiscard]] const TableCursor& cursor() const { return cursor_; }

 private:
  TableCursor& cursor_;
  std::unique_ptr<CurveBuilder> curve_;
  TableReader::Status status_ = TableReader::Status::kRow;
};

bool same_time_text(const CurveTee& a, const CurveTee& b) {
  return same_time_text(a.cursor(), b.cursor());
}

}  // namespace

CurveReading read_curve(TableCursor& cursor) {
  CurveTee tee(cursor);
  return tee.finish();
}

PairReading read_pair(TableCursor& verlet, TableCursor& exact) {
  CurveTee a(verlet);
  CurveTee b(exact);
  PairReading reading;
  reading.deviation = deviation_of(a, b, &reading.grids_differ);
  reading.verlet = a.finish();
  reading.exact = b.finish();
  return reading;
}

bool same_grid(const Curve& a, const Curve& b) {
  const std::size_t shared = std::min(a.grid.size(), b.grid.size());
  for (std::size_t i = 0; i < shared; ++i) {
    const double ta = a.grid[i];
    const double tb = b.grid[i];
    if (!(ta == tb || (std::isnan(ta) && std::isnan(tb)))) return false;
  }
  return true;
}

double grid_step(const Curve& curve) {
  if (curve.grid.empty()) return 0;
  // The last of the times kept is that of row 2^(n-1), within half a unit
  // of the fifth decimal.
  const int rows = static_cast<int>(curve.grid.size() - 1);
  return typed_step(std::ldexp(curve.grid.back(), -rows), std::ldexp(5e-6, -rows));
}

// ---- Writing ------------------------------------------------------------------

fs::path file_name_of(const fs::path& path) {
  std::error_code error;
  fs::path link = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(link, error)) || fs::exists(fs::status(link, error))) {
      break;
    }
    const fs::path target = fs::read_symlink(link, error);
    if (error) break;
    link = target.is_absolute() ? target : link.parent_path() / target;
  }
  fs::path name = fs::absolute(link, error);
  if (error || name.empty()) name = link;
  fs::path canonical = fs::weakly_canonical(name, error);
  if (!error && !canonical.empty()) name = std::move(canonical);
  return name.lexically_normal();
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) (void)std::fclose(stream_);
  discard();
}

void OutputFile::fail(WriteFailure failure, int error_number) {
  if (result_.failure == WriteFailure::kNone) result_ = {failure, error_number};
}

void OutputFile::discard() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  fs::remove(temporary_, ignored);  // the program's own file
  temporary_.clear();
}

bool written_aside(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !fs::exists(status) || fs::is_regular_file(status);
}

bool OutputFile::open() {
  std::error_code error;
  const fs::file_status status = fs::status(target_, error);
  const bool exists = fs::exists(status);
  // A device, a pipe, a folder (whose open says so): written straight.
  if (exists && !fs::is_regular_file(status)) {
    errno = 0;
    stream_ = platform::open_file(target_, "wb");
    if (stream_ == nullptr) fail(WriteFailure::kCannotCreate, errno);
    return stream_ != nullptr;
  }
  resolved_ = file_name_of(target_);
  if (exists) {
    // A file that does not take writing (read-only, held open by another
    // program) is refused, as it always was, rather than replaced.
    errno = 0;
    std::FILE* const probe = platform::open_file(resolved_, "ab");
    if (probe == nullptr) {
      fail(WriteFailure::kCannotCreate, errno);
      return false;
    }
    (void)std::fclose(probe);  // nothing written
    keep_permissions_ = status.permissions() & fs::perms::mask;
  }
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::minstd_rand random(
      static_cast<std::uint_fast32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  int error_number = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path name = ".";
    name += resolved_.filename();
    name += ".";
    for (int i = 0; i < 6; ++i) name += std::string(1, kLetters[random() % kLetters.size()]);
    const fs::path candidate = resolved_.parent_path() / name;
    errno = 0;
    stream_ = platform::create_new_file(candidate);
    error_number = errno;
    if (stream_ != nullptr) {
      temporary_ = candidate;
      return true;
    }
    if (error_number != EEXIST) break;
  }
  fail(WriteFailure::kCannotCreate, error_number);
  return false;
}

bool OutputFile::write(std::string_view bytes) {
  if (stream_ == nullptr || result_.failure != WriteFailure::kNone) return false;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size()) return true;
  fail(WriteFailure::kCannotWrite, errno);
  return false;
}

std::FILE* OutputFile::stream() const {
  return result_.failure == WriteFailure::kNone ? stream_ : nullptr;
}

void OutputFile::write_failed(int error_number) { fail(WriteFailure::kCannotWrite, error_number); }

WriteResult OutputFile::finish() {
  if (stream_ != nullptr) {
    errno = 0;
    const bool closed = std::fclose(stream_) == 0;
    const int close_errno = errno;
    stream_ = nullptr;
    if (!closed) fail(WriteFailure::kCannotWrite, close_errno);
  }
  if (temporary_.empty()) return result_;
  if (result_.failure == WriteFailure::kNone) {
    std::error_code ignored;
    if (keep_permissions_) fs::permissions(temporary_, *keep_permissions_, ignored);
    errno = 0;
    if (platform::replace_file(temporary_, resolved_)) {
      temporary_.clear();
      return result_;
    }
    fail(WriteFailure::kCannotWrite, errno);
  }
  discard();
  return result_;
}

WriteResult write_file(const fs::path& path, std::string_view bytes) {
  OutputFile out(path);
  if (out.open()) (void)out.write(bytes);
  return out.finish();
}

}  // namespace plot
