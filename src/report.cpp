/*
 * Builds the program's console texts in CP1251 by joining constant Russian fragments with numbers,
 * file names and quoted input. A sentence is cut wherever a value goes in, so the fragments and
 * the order in which a function appends them have to change together. Computed figures in
 * `warning` pass through `quantity` or a helper built on it, which supplies the decimal comma,
 * while text from the user passes through `quoted`, which turns UTF-8 into CP1251. `table_ending`
 * also picks the output stream and hands failures to `file_error`. No state is kept between calls.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cp1251.h"
#include "russian_plural.h"
#include "system_reason.h"
#include "table_format.h"

namespace report {
namespace {

// The file names, exit codes, size limit and number of questions are plain words in this text.
// Nothing derives them from constants, so a change to any of them has to be repeated here by hand.
constexpr cp1251::Text kHelp{
    "Использование: trajectory [--help | --version]\n"
    "\n"
    "Таблицы полёта тела, брошенного с земли под углом к горизонту. Программа спрашивает\n"
    "шесть чисел: массу тела (кг), скорость броска (м/с), угол броска (градусы),\n"
    "коэффициенты линейного (кг/с) и квадратичного (кг/м) сопротивления воздуха и шаг\n"
    "по времени dt (с), и записывает в текущую папку четыре таблицы (Windows-1251):\n"
    "  problem1.txt  без сопротивления воздуха, точное решение\n"
    "  problem2.txt  линейное сопротивление, метод Верле\n"
    "  problem3.txt  линейное сопротивление, точное решение\n"
    "  problem4.txt  квадратичное сопротивление, метод Верле\n"
    "\n"
    "Числа вводятся с запятой или с точкой (12,5 или 12.5), без единиц измерения;\n"
    "можно все шесть в одной строке, из файла или из канала:\n"
    "  echo 1 20 45 0,1 0,01 0,01 | trajectory\n"
    "  trajectory < числа.txt\n"
    "\n"
    "Коды завершения:\n"
    "  0  все четыре таблицы полные\n"
    "  1  ввод закончился раньше шестого числа; файлы не тронуты\n"
    "  2  таблица обрезана на пределе 1 ГиБ или не записана\n"
    "  3  неверные аргументы командной строки; файлы не тронуты\n"
    "\n"
    "  -h, --help     эта справка\n"
    "  -V, --version  версия программы\n"};
// The quoted argument goes after this fragment and the program's name goes before " --help", so
// the last sentence reads as a command that can be typed.
constexpr cp1251::Text kRefusedArgument{"Ошибка: непонятный аргумент "};
constexpr cp1251::Text kRefusedArgumentHelp{". Справка: "};
constexpr cp1251::Text kRefusedArgumentEnd{" --help\n"};

constexpr cp1251::Text kNotANumber{"Ошибка: "};
constexpr cp1251::Text kNotANumberEnd{
    " — не число. Введите число, например 12,5 или 12.5, без единиц измерения.\n"};
// The limit of 4096 is written into the text and does not follow a constant. The token itself is
// not quoted in this refusal.
constexpr cp1251::Text kTokenTooLong{
    "Ошибка: это не число: в нём больше 4096 знаков. Введите число, например 12,5 или 12.5, без "
    "единиц измерения.\n"};
constexpr cp1251::Text kEllipsis{"…"};
constexpr cp1251::Text kOpenQuote{"«"};
constexpr cp1251::Text kCloseQuote{"»"};
// Counts characters of the input, not bytes of the output: a control byte counts once although its
// escape takes four characters.
constexpr std::size_t kQuotedCharacters = 40;
constexpr cp1251::Text kZeroMass{
    "Ошибка: масса тела должна быть отлична от нуля: при нулевой массе точное "
    "решение с сопротивлением воздуха не определено, и тело никогда не упадёт.\n"};
constexpr cp1251::Text kZeroStep{
    "Ошибка: шаг по времени dt должен быть отличен от нуля: при нулевом шаге время "
    "не идёт, и таблицы были бы бесконечными.\n"};
constexpr cp1251::Text kInputEnded{
    "Ошибка: ввод закончился раньше, чем были введены все шесть чисел. Файлы с "
    "ответами не созданы.\n"};

// Both are passed to `file_error` as `what`. The name is appended directly, hence the space at the
// end.
constexpr cp1251::Text kCannotCreate{"Ошибка: не удалось создать файл "};
constexpr cp1251::Text kCannotWrite{"Ошибка: не удалось записать файл "};

constexpr cp1251::Text kWarnProblem{"Предупреждение: в таблице задачи "};
constexpr cp1251::Text kWarnRows{" было бы около "};
constexpr cp1251::Text kWarnLimit{" строк, больше, чем помещается в файл предельного размера "};
constexpr cp1251::Text kWarnEnd{
    "; она будет обрезана. С шагом dt побольше таблица будет полной.\n"};

// Opens the warnings assembled in `warning`. The one about a table that is too long has its own
// opening, `kWarnProblem`, and must not get this one as well.
constexpr cp1251::Text kWarning{"Предупреждение: "};
constexpr cp1251::Text kNoFlight{
    "бросок не направлен вверх (вертикальная составляющая скорости не больше нуля): тело "
    "сразу оказывается на земле, и в каждой таблице будет только строка старта. Введите угол "
    "между 0 и 180 градусами и скорость больше нуля.\n"};
// In this pair and the ones for mass and drag the refused value stands between the two halves. Its
// unit, where there is one, begins the second half.
constexpr cp1251::Text kNegativeStep{"шаг по времени dt = "};
constexpr cp1251::Text kNegativeStepEnd{
    " с отрицателен: время в таблицах идёт назад, и они не описывают полёт. Введите dt "
    "больше нуля.\n"};
constexpr cp1251::Text kNegativeMass{"масса тела "};
constexpr cp1251::Text kNegativeMassEnd{
    " кг отрицательна: такого тела не бывает, и в задачах 2, 3 и 4 сопротивление воздуха "
    "меняет знак. Введите массу больше нуля.\n"};
constexpr cp1251::Text kNegativeLinear{"коэффициент линейного сопротивления "};
constexpr cp1251::Text kNegativeLinearEnd{
    " отрицателен: в задачах 2 и 3 воздух не тормозит тело, а разгоняет его. Введите "
    "коэффициент не меньше нуля.\n"};
constexpr cp1251::Text kNegativeQuadratic{"коэффициент квадратичного сопротивления "};
constexpr cp1251::Text kNegativeQuadraticEnd{
    " отрицателен: в задаче 4 воздух не тормозит тело, а разгоняет его. Введите коэффициент "
    "не меньше нуля.\n"};
constexpr cp1251::Text kStiffProblem{"в задаче "};
constexpr cp1251::Text kStiffStep{" шаг dt = "};
// The quadratic form has the speed v as an extra factor, because the drag per unit of speed grows
// with the speed. The limits 0,1 and 2 in `kStiffEnd` are literal words and are not computed here.
constexpr cp1251::Text kStiffLinear{" с велик для сопротивления воздуха: |k/m|·dt = "};
constexpr cp1251::Text kStiffQuadratic{" с велик для сопротивления воздуха: |k/m|·v·dt = "};
constexpr cp1251::Text kStiffEnd{
    ", больше 0,1, и метод Верле заметно отходит от точного решения (а при значениях больше 2 "
    "неустойчив). Возьмите dt не больше "};
constexpr cp1251::Text kSeconds{" с.\n"};
// Four values are threaded through these fragments: the step, the row count with its noun, the
// flight time and the advised step. The 10 in `kFewRowsWhy` is literal text.
constexpr cp1251::Text kFewRowsStep{"шаг dt = "};
constexpr cp1251::Text kFewRowsTable{" с велик для полёта: в таблице задачи 1 будет всего "};
constexpr cp1251::Text kFewRowsFlight{" (полёт без сопротивления воздуха длится "};
constexpr cp1251::Text kFewRowsEnd{" с). Возьмите dt не больше "};
constexpr cp1251::Text kFewRowsWhy{" с, чтобы строк было больше 10.\n"};
// The three forms a Russian noun takes after a number. Each starts with a space because
// `rows_text` puts it right after the digits.
constexpr cp1251::Text kRow1{" строка"};
constexpr cp1251::Text kRow2{" строки"};
constexpr cp1251::Text kRow5{" строк"};

constexpr cp1251::Text kGibibytes{" ГиБ"};
constexpr cp1251::Text kBytes{" байт"};

constexpr cp1251::Text kProgressStart{"Запись таблиц:"};
constexpr cp1251::Text kProgressDone{"готово"};
constexpr cp1251::Text kMebibytes{" МиБ"};

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

// Whole gibibytes are named as such and anything else is given in bytes: 1073741824 gives 1 ГиБ,
// while 1610612736 stays a byte count. The lower bound keeps zero in bytes, since zero also
// divides evenly.
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kGibibyte = std::uint64_t{1} << 30;
  if (bytes >= kGibibyte && bytes % kGibibyte == 0) {
    return std::to_string(bytes / kGibibyte) + std::string(kGibibytes.view());
  }
  return std::to_string(bytes) + std::string(kBytes.view());
}

// A number of a warning: `digits` significant digits, and all the digits
// before the point where there are more (1000, not 1e+03); a comma; "inf".
std::string quantity(double value, int digits = 3) {
  // The magnitude decides the digits so that a negative number is treated like its opposite. For
  // 12345.6 the logarithm gives 4, so 5 digits are used and the text is 12346 instead of 1.23e+04.
  // Values below 1 keep the requested digits, and values from 1e15 up may take an exponent.
  const double magnitude = std::fabs(value);
  if (std::isfinite(magnitude) && magnitude >= 1 && magnitude < 1e15) {
    digits = std::max(digits, static_cast<int>(std::floor(std::log10(magnitude))) + 1);
  }
  char text[40];
  (void)std::snprintf(text, sizeof text, "%.*g", digits, value);
  // The format writes a point in the default C locale, and the texts use a decimal comma. Text
  // without a point, such as a whole number or "inf", is left as it is.
  if (char* const point = std::strchr(text, '.')) *point = ',';
  return text;
}

// An input as typed, near enough: six significant digits.
std::string input_value(double value) { return quantity(value, 6); }

// A step to advise: value rounded down to three significant digits, so
// that it does what it is advised for.
std::string step_at_most(double value) {
  // Zero, a negative value, NaN and infinity have no usable logarithm for the scaling below, so
  // they are printed unrounded. The negated comparison is what catches NaN.
  if (!(value > 0) || !std::isfinite(value)) return quantity(value);
  // The unit is the place of the third significant digit. For 0.012345 the logarithm's floor is
  // -2, the unit is 0.0001, the quotient 123.45 drops to 123 and the advice is 0,0123.
  const double unit = std::pow(10.0, std::floor(std::log10(value)) - 2);
  // The tiny factor keeps a quotient that should be whole, but came out a hair below it in
  // floating point, from losing a full unit to the floor.
  return quantity(std::floor(value / unit * (1 + 1e-12)) * unit);
}

// "1 строка", "3 строки", "7 строк".
std::string rows_text(double rows) {
  // The fraction is dropped before the plural is chosen, so the noun agrees with the number
  // printed. The count must be non-negative and fit 64 bits for the conversion to be defined.
  const auto n = static_cast<std::uint64_t>(rows);
  const russian::Plural form = russian::plural(n);
  const std::string_view word = form == russian::Plural::kOne   ? kRow1.view()
                                : form == russian::Plural::kFew ? kRow2.view()
                                                                : kRow5.view();
  return std::to_string(n) + std::string(word);
}

}  // namespace

std::string not_a_number(std::string_view token, bool utf8) {
  std::string message(kNotANumber.view());
  message += quoted(token, utf8);
  message += kNotANumberEnd.view();
  return message;
}

// Walks the token by byte position `i` and counts characters in `shown`. Every branch moves `i` by
// at least one byte, which is what ends the loop on malformed input.
std::string quoted(std::string_view token, bool utf8) {
  std::string message(kOpenQuote.view());
  std::size_t shown = 0;
  std::size_t i = 0;
  // Writes a byte as two hexadecimal digits, high half first, so a tab becomes \x09.
  auto escape = [&message](unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    message += "\\x";
    message += kHex[byte >> 4];
    message += kHex[byte & 0xF];
  };
  while (i < token.size() && shown < kQuotedCharacters) {
    const auto lead = static_cast<unsigned char>(token[i]);
    ++shown;
    // Control bytes go first, in either encoding, so that a line break or an escape sequence in
    // the input cannot act on the console.
    if (lead < 0x20 || lead == 0x7F) {
      escape(lead);
      ++i;
      continue;
    }
    // ASCII bytes are the same in both encodings, so a UTF-8 token shares this branch for them and
    // the decoder below sees just the bytes from 0x80 up.
    if (!utf8 || lead < 0x80) {
      if (cp1251::decode(lead) == 0) {
        escape(lead);  // the one byte CP1251 leaves unassigned
      } else {
        message += static_cast<char>(lead);
      }
      ++i;
      continue;
    }
    // One UTF-8 character, shown in CP1251 when the code page has it.
    const cp1251::Utf8Character c = cp1251::next_utf8(token, i);
    // A length of zero means no character could be read at this position. One byte is escaped and
    // decoding resumes at the next, so a broken sequence does not hide the valid text after it.
    if (c.length == 0) {
      escape(lead);
      ++i;
      continue;
    }
    const int byte = cp1251::find_byte(c.code_point);
    // A character that CP1251 lacks becomes a question mark. The position still advances by its
    // full UTF-8 length.
    message += byte > 0 ? static_cast<char>(byte) : '?';
    i += c.length;
  }
  // Bytes are left over here when the character limit stopped the loop. A token of exactly 40
  // characters is shown whole, without the ellipsis.
  if (i < token.size()) message += kEllipsis.view();
  message += kCloseQuote.view();
  return message;
}

std::string help() { return std::string(kHelp.view()); }

std::string version(std::string_view program, std::string_view number) {
  std::string text(program);
  text += ' ';
  text += number;
  text += '\n';
  return text;
}

// The argument is recoded and escaped by `quoted`, but `program` is appended as it stands and so
// has to be in CP1251 already.
std::string refused_argument(std::string_view program, std::string_view argument, bool utf8) {
  std::string message(kRefusedArgument.view());
  message += quoted(argument, utf8);
  message += kRefusedArgumentHelp.view();
  message += program;
  message += kRefusedArgumentEnd.view();
  return message;
}

// These four refusals carry no value from the input, so they need no assembly and return views
// instead of new strings.
std::string_view token_too_long() { return kTokenTooLong; }
std::string_view zero_mass() { return kZeroMass; }
std::string_view zero_step() { return kZeroStep; }
std::string_view input_ended() { return kInputEnded; }

std::string too_long_warning(int number, double rows, std::uint64_t max_bytes) {
  std::string message(kWarnProblem.view());
  message += std::to_string(number);
  message += kWarnRows.view();
  // Below 1e15 the count is written out in full, at most 16 digits, which fits the buffer. Larger
  // counts take the form 2,50e+15, and an infinite count fails the comparison and prints as "inf".
  char count[32];
  (void)std::snprintf(count, sizeof count, rows < 1e15 ? "%.0f" : "%.2e", rows);
  if (char* const point = std::strchr(count, '.')) *point = ',';
  message += count;
  message += kWarnLimit.view();
  message += size_text(max_bytes);
  message += kWarnEnd.view();
  return message;
}

std::string warning(const trajectory::Warning& w, std::uint64_t max_bytes) {
  using trajectory::Concern;
  // Returns before the common opening is built, since `too_long_warning` writes a whole line
  // itself. The table number is fixed at 1 here; a caller that means another table calls that
  // function directly.
  if (w.concern == Concern::kTooLong) return too_long_warning(1, w.value, max_bytes);
  std::string message(kWarning.view());
  auto add = [&message](std::string_view text) { message += text; };
  switch (w.concern) {
    case Concern::kNoFlight:
      add(kNoFlight);
      break;
    case Concern::kNegativeStep:
      add(kNegativeStep);
      add(input_value(w.value));
      add(kNegativeStepEnd);
      break;
    case Concern::kNegativeMass:
      add(kNegativeMass);
      add(input_value(w.value));
      add(kNegativeMassEnd);
      break;
    case Concern::kNegativeLinearDrag:
      add(kNegativeLinear);
      add(input_value(w.value));
      add(kNegativeLinearEnd);
      break;
    case Concern::kNegativeQuadraticDrag:
      add(kNegativeQuadratic);
      add(input_value(w.value));
      add(kNegativeQuadraticEnd);
      break;
    case Concern::kStiffLinearVerlet:
    case Concern::kStiffQuadraticVerlet: {
      // Both stiffness concerns share one sentence. This flag picks the problem number and the
      // formula, and the two choices have to agree.
      const bool linear = w.concern == Concern::kStiffLinearVerlet;
      add(kStiffProblem);
      add(linear ? "2" : "4");
      add(kStiffStep);
      add(input_value(w.dt));
      add(linear ? kStiffLinear.view() : kStiffQuadratic.view());
      add(quantity(w.value));
      add(kStiffEnd);
      // Rounded down, not to nearest, so that the step printed does not exceed the one computed as
      // good enough.
      add(step_at_most(w.better_dt));
      add(kSeconds);
      break;
    }
    case Concern::kFewRows:
      add(kFewRowsStep);
      add(input_value(w.dt));
      add(kFewRowsTable);
      add(rows_text(w.value));
      add(kFewRowsFlight);
      add(quantity(w.flight));
      add(kFewRowsEnd);
      add(step_at_most(w.better_dt));
      add(kFewRowsWhy);
      break;
    // Already handled before the switch. The switch has no default, so the enumerator is listed
    // for completeness.
    case Concern::kTooLong:
      break;
  }
  return message;
}

// A complete table is reported on standard output and a cut or failed one on standard error, so
// redirecting one stream does not mix the two.
Message table_ending(int number, const table::Outcome& outcome) {
  const table::TableText& text = table::table_text(number);
  switch (outcome.ending) {
    case table::Ending::kComplete:
      return {console::Stream::kOut, std::string(text.done_message)};
    case table::Ending::kCut: {
      std::string message(table::kCutProblem.view());
      message += std::to_string(number);
      message += table::kCutFile.view();
      message += text.file_name;
      message += table::kCutLimit.view();
      message += size_text(outcome.max_bytes);
      message += table::kCutEnd.view();
      return {console::Stream::kErr, message};
    }
    // Leaves the switch for the return below, which tells a file that could not be created from
    // one that could not be written.
    case table::Ending::kFailed:
      break;
  }
  return {console::Stream::kErr,
          file_error(outcome.failed == table::Operation::kCreate ? kCannotCreate.view()
                                                                 : kCannotWrite.view(),
                     text.file_name, outcome.error_number)};
}

std::string file_error(std::string_view what, std::string_view name, int error_number) {
  std::string message(what);
  message += name;
  // Zero means that no system error is known, and then the colon and the reason are both left out.
  if (error_number != 0) {
    message += ": ";
    message += system_reason::text(error_number);
  }
  message += '\n';
  return message;
}

// Tables are numbered by their place in the span, starting from 1, so the caller has to pass them
// in problem order.
std::string progress_line(std::span<const TableProgress> tables) {
  std::string line(kProgressStart.view());
  int number = 0;
  for (const TableProgress& table : tables) {
    line += "  ";
    line += std::to_string(++number);
    line += ") ";
    if (table.done) {
      line += kProgressDone.view();
    } else if (table.expected_rows && *table.expected_rows >= 1) {
      // Whichever comes first, the landing or the size limit, ends it.
      const double of_rows = static_cast<double>(table.rows) / (*table.expected_rows + 1);
      // The two shares are compared and the larger one is shown. With 50 rows of an expected 99
      // and 10 MiB of 1024, they are 0.5 and about 0.01, giving 50 %.
      const double of_bytes =
          static_cast<double>(table.bytes) / static_cast<double>(table.max_bytes);
      // Rounded down and held at 99, so an estimate that was too low cannot announce the end.
      // Completion is shown by `done` alone.
      const double percent = std::min(99.0, std::floor(100 * std::max(of_rows, of_bytes)));
      line += std::to_string(static_cast<int>(percent));
      line += " %";
    } else {
      // Without a usable row estimate no percentage can be given. Whole mebibytes are shown,
      // rounded down, so a table starts at 0.
      line += std::to_string(table.bytes / kMebibyte);
      line += '/';
      line += std::to_string(table.max_bytes / kMebibyte);
      line += kMebibytes.view();
    }
  }
  return line;
}

}  // namespace report
