// The trajectory table file: its title line, its rows and their exact bytes,
// its size limit, and what happens when the system refuses to write it.
//
// Rows are formatted straight into a large buffer that goes to the file in
// big writes; nothing grows with the number of rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cp1251.h"
#include "decimal_format.h"

namespace table {

// No table file grows past this size.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// The row "В момент времени t=%.5lf координаты тела (%.5lf, %.5lf)\n".
inline constexpr cp1251::Text kRowStart{"В момент времени t="};
inline constexpr cp1251::Text kRowMiddle{" координаты тела ("};
inline constexpr std::string_view kRowSeparator{", "};
inline constexpr std::string_view kRowEnd{")\n"};

inline constexpr std::size_t kMaxRowLength = kRowStart.size + kRowMiddle.size +
                                             kRowSeparator.size() + kRowEnd.size() +
                                             std::size_t{3} * decimal::kMaxFixed5Length;

// Writes one row for time t and position (x, y); returns its end.
inline char* write_row(char* out, double t, double x, double y) {
  std::memcpy(out, kRowStart.bytes.data(), kRowStart.size);
  out = decimal::write_fixed5(out + kRowStart.size, t);
  std::memcpy(out, kRowMiddle.bytes.data(), kRowMiddle.size);
  out = decimal::write_fixed5(out + kRowMiddle.size, x);
  std::memcpy(out, kRowSeparator.data(), kRowSeparator.size());
  out = decimal::write_fixed5(out + kRowSeparator.size(), y);
  std::memcpy(out, kRowEnd.data(), kRowEnd.size());
  return out + kRowEnd.size();
}

// How a table ended.
enum class Outcome {
  kComplete,  // every row down to the landing is in the file
  kCut,       // the file reached its size limit; the rows beyond are missing
  kFailed,    // the file could not be created or written
};

class TableFile {
 public:
  // Creates (or empties) the file.  Failures are reported on the console,
  // with the file name and the system's reason.
  TableFile(std::string file_name, std::uint64_t max_bytes);
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  // Whether writing goes on: false once the file failed or reached its limit.
  [[nodiscard]] bool writable() const { return file_ != nullptr && !cut_; }

  void write_title(std::string_view cp1251_title);

  // Appends a row, unless it would take the file past its size limit, in
  // which case the table is cut there.  Returns writable().
  bool write_row(double t, double x, double y) {
    if (free_ < kMaxRowLength && !drain()) return false;
    char* const end = table::write_row(next_, t, x, y);
    const auto length = static_cast<std::uint64_t>(end - next_) + line_end_extra_;
    if (written_ + length > max_bytes_) {
      cut_ = true;
      return false;
    }
    written_ += length;
    free_ -= static_cast<std::size_t>(end - next_);
    next_ = end;
    return true;
  }

  // Writes out the rest and closes the file.
  Outcome close();

  [[nodiscard]] const std::string& file_name() const { return file_name_; }
  [[nodiscard]] std::uint64_t max_bytes() const { return max_bytes_; }

 private:
  bool drain();
  void fail(std::string_view what, int error_number);

  std::string file_name_;
  std::FILE* file_ = nullptr;
  bool cut_ = false;
  bool failed_ = false;
  std::uint64_t max_bytes_;
  std::uint64_t written_ = 0;  // bytes of the file, the buffer's included
  std::uint64_t line_end_extra_;
  std::unique_ptr<char[]> buffer_;
  char* next_ = nullptr;
  std::size_t free_ = 0;
};

}  // namespace table
