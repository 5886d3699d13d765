// libFuzzer target: the row writer on arbitrary doubles, against printf.
//
// Every eight bytes are one double; each is written by write_fixed5 and by
// snprintf("%.5f") (comma for the point, "nan" unsigned), and the two must
// agree to the byte.  Every three doubles also make a row, which must fit the
// row bound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decimal_format.h"
#include "printf_reference.h"
#include "table_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t count = size / sizeof(double);
  double values[3] = {0, 0, 0};
  for (std::size_t i = 0; i < count; ++i) {
    double v = 0;
    std::memcpy(&v, data + i * sizeof(double), sizeof(double));
    char text[decimal::kMaxFixed5Length];
    char* end = decimal::write_fixed5(text, v);
    if (std::string(text, end) != printf_reference(v)) std::abort();
    end = decimal::write_fixed5_exact(text, v);
    if (std::string(text, end) != printf_reference(v)) std::abort();

    values[i % 3] = v;
    if (i % 3 == 2) {
      char row[table::kMaxRowLength];
      const char* row_end = table::write_row(row, values[0], values[1], values[2]);
      if (static_cast<std::size_t>(row_end - row) > table::kMaxRowLength) std::abort();
    }
  }
  return 0;
}
