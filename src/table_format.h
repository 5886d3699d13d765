// The trajectory table as a format: which file each problem writes, its
// title, the console texts that end it, and the exact bytes of a row.  The
// program writes by it and trajectory-plot reads by it.
//
// The texts are the product: users hold tables and transcripts with exactly
// these bytes, so they stay as they have always been, the spelling
// "расчитанные" of the titles included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cp1251.h"
#include "decimal_format.h"

namespace table {

// What tells one problem's table from another's.  All texts CP1251.
struct TableText {
  int number;                     // 1 to 4
  std::string_view file_name;     // "problemN.txt"
  std::string_view title;         // the first line, with its line break
  std::string_view done_message;  // the console's line once the table is complete
};

inline constexpr cp1251::Text kTitle1{
    "Координаты траектории расчитанные без сопротивления воздуха.\n"};
inline constexpr cp1251::Text kTitle2{
    "Координаты траектории расчитанные методом Верле для линейной зависимости "
    "сопротивления воздуха.\n"};
inline constexpr cp1251::Text kTitle3{
    "Координаты траектории расчитанные из точного решения, учитывая линейную "
    "зависимость сопротивления воздуха.\n"};
inline constexpr cp1251::Text kTitle4{
    "Координаты траектории расчитанные методом Верле для квадратичной зависимости "
    "сопротивления воздуха.\n"};

inline constexpr cp1251::Text kDone1{"Задача 1 решена. Ответ в файле problem1.txt\n"};
inline constexpr cp1251::Text kDone2{"Задача 2 решена. Ответ в файле problem2.txt\n"};
inline constexpr cp1251::Text kDone3{"Задача 3 решена. Ответ в файле problem3.txt\n"};
inline constexpr cp1251::Text kDone4{"Задача 4 решена. Ответ в файле problem4.txt\n"};

inline constexpr std::array<TableText, 4> kTables = {{
    {1, "problem1.txt", kTitle1, kDone1},
    {2, "problem2.txt", kTitle2, kDone2},
    {3, "problem3.txt", kTitle3, kDone3},
    {4, "problem4.txt", kTitle4, kDone4},
}};

// The texts of problem N (1 to 4).
constexpr const TableText& table_text(int number) {
  return kTables[static_cast<std::size_t>(number - 1)];
}

// The console's line for a table cut at its size limit:
// kCutProblem N kCutFile FILE kCutLimit SIZE kCutEnd.
inline constexpr cp1251::Text kCutProblem{"Задача "};
inline constexpr cp1251::Text kCutFile{" не решена до конца: файл "};
inline constexpr cp1251::Text kCutLimit{" достиг предельного размера "};
inline constexpr cp1251::Text kCutEnd{", и таблица в нём обрезана.\n"};

// The row "В момент времени t=%.5lf координаты тела (%.5lf, %.5lf)\n".
inline constexpr cp1251::Text kRowStart{"В момент времени t="};
inline constexpr cp1251::Text kRowMiddle{" координаты тела ("};
inline constexpr std::string_view kRowSeparator{", "};
inline constexpr std::string_view kRowEnd{")\n"};

// The bytes of a row beside its three numbers, "\n" counted as one.
inline constexpr std::size_t kRowFrameLength =
    kRowStart.size + kRowMiddle.size + kRowSeparator.size() + kRowEnd.size();
// The longest row: three numbers of the largest length.
inline constexpr std::size_t kMaxRowLength =
    kRowFrameLength + std::size_t{3} * decimal::kMaxFixed5Length;
// The shortest row: every number "0,00000".
inline constexpr std::size_t kMinRowLength = kRowFrameLength + std::size_t{3} * 7;

// Writes one row for time t and position (x, y); returns its end.  At most
// kMaxRowLength bytes.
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

}  // namespace table
