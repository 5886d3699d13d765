// trajectory-plot's fast reading against its general one: the numbers of
// the exact path against the C library's strtod, the row parser against
// the general parser on rows damaged at random, the reader's rows against
// the lines parsed one by one, and the tables read once by threads against
// each table read by itself.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "cp1251.h"
#include "csv_export.h"
#include "decimal_format.h"
#include "run_reading.h"
#include "table_curve.h"
#include "table_format.h"
#include "table_reader.h"
#include "table_stream.h"
#include "test_support.h"
#include "trajectory_problems.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The same double, a NaN for a NaN.
bool same_number(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b);
}

double c_library(std::string text) {
  if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  return std::strtod(text.c_str(), nullptr);
}

// [-]W,FFFFF for the digits D = W * 10^5 + F.
std::string fixed5_text(bool negative, std::uint64_t digits) {
  const std::string fraction = std::to_string(digits % 100000);
  std::string text = negative ? "-" : "";
  text.append(std::to_string(digits / 100000));
  text.push_back(',');
  text.append(5 - fraction.size(), '0');
  text.append(fraction);
  return text;
}

// D / 10^5 is the correctly rounded decimal for every D below 2^53: the
// exact path gives what strtod gives, over the whole range of D, most
// densely where rounding is hardest (long mantissas near 2^53).
TEST(RowParser, TheExactPathIsTheCorrectlyRoundedDecimal) {
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 53;
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::uint64_t> any(0, kLimit - 1);
  std::uniform_int_distribution<int> length(1, 16);
  std::uniform_int_distribution<std::uint64_t> near(0, 1 << 20);
  std::vector<std::uint64_t> edges = {0, 1, 9, 10, 99999, 100000, 100001, kLimit - 1, kLimit - 2};
  for (std::uint64_t p = 10; p < kLimit; p *= 10) {
    edges.insert(edges.end(), {p - 1, p, p + 1});
  }
  const int kCount = 2000000;
  for (int i = 0; i < kCount + static_cast<int>(edges.size()); ++i) {
    std::uint64_t digits = 0;
    if (i >= kCount) {
      digits = edges[static_cast<std::size_t>(i - kCount)];
    } else if (i % 4 == 0) {
      digits = kLimit - 1 - near(random);
    } else if (i % 4 == 1) {
      digits = any(random) % static_cast<std::uint64_t>(std::pow(10.0, length(random)));
    } else {
      digits = any(random);
    }
    const std::string text = fixed5_text(i % 3 == 0, digits);
    const std::optional<double> fast = plot::parse_fixed5(text);
    ASSERT_TRUE(fast.has_value()) << text;
    ASSERT_EQ(bits(*fast), bits(c_library(text))) << text;
    const std::optional<double> general = plot::parse_table_number(text);
    ASSERT_TRUE(general.has_value()) << text;
    ASSERT_EQ(bits(*fast), bits(*general)) << text;
    // Within a row, where the decimals are read eight bytes at a time.
    if (i % 4 == 0) {
      std::string row(table::kRowStart.view());
      row.append(text).append(table::kRowMiddle.view()).append(text).append(", ");
      row.append(text).append(")");
      const std::optional<plot::Row> parsed = plot::parse_row(row);
      ASSERT_TRUE(parsed.has_value()) << text;
      ASSERT_EQ(bits(parsed->t), bits(*fast)) << text;
      ASSERT_EQ(bits(parsed->x), bits(*fast)) << text;
      ASSERT_EQ(bits(parsed->y), bits(*fast)) << text;
    }
  }
}

// Whatever the exact path does not take, the general path reads, as strtod.
TEST(RowParser, TheGeneralPathReadsWhatTheExactOneLeaves) {
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 53;
  std::mt19937_64 random(12);
  std::uniform_int_distribution<std::uint64_t> above(kLimit, kLimit * 1000);
  for (int i = 0; i < 100000; ++i) {
    const std::string text = fixed5_text(i % 2 == 0, i < 10 ? kLimit + i : above(random));
    ASSERT_FALSE(plot::parse_fixed5(text).has_value()) << text;
    const std::optional<double> general = plot::parse_table_number(text);
    ASSERT_TRUE(general.has_value()) << text;
    ASSERT_EQ(bits(*general), bits(c_library(text))) << text;
  }
  // Not five decimals, not digits, not finite: the general path's alone.
  for (const char* text :
       {"1,2345", "1,234567", "1", "1,", ",12345", "-", "--1,00000", "1,0000a", "1.00000",
        " 1,00000", "inf", "-inf", "nan", "00000000000000001,00000"}) {
    EXPECT_FALSE(plot::parse_fixed5(text).has_value()) << text;
  }
  // Leading zeros and a minus zero are the program's numbers still.
  EXPECT_EQ(bits(plot::parse_fixed5("007,50000").value()), bits(7.5));
  EXPECT_EQ(bits(plot::parse_fixed5("-0,00000").value()), bits(-0.0));
}

// `text` with `what` at `at`, made by appending (g++ 12 sees overlaps
// that are not there in std::string's insert).
std::string inserted(const std::string& text, std::size_t at, std::string_view what) {
  return text.substr(0, at).append(what).append(text, at, std::string::npos);
}

// A row of the table as the program writes it, with the words of the
// given encoding.
std::string row_line(double t, double x, double y, bool utf8) {
  std::vector<char> out(table::kMaxRowLength);
  char* const end = table::write_row(out.data(), t, x, y);
  std::string line(out.data(), end - 1);  // without its line break
  if (utf8) line = cp1251::to_utf8(line);
  return line;
}

// Rows damaged at random read as the general parser reads them, numbers
// and texts, or are refused by both.
TEST(RowParser, AgreesWithTheGeneralParserOnDamagedRows) {
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> value(-100, 100);
  std::uniform_int_distribution<int> exponent(-6, 40);
  const std::string alphabet =
      "0123456789,,,--)) (\r\n.eE+i:;?"
      "\xE2\xD0";
  const std::vector<double> specials = {0.0,
                                        -0.0,
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        1e300,
                                        -1e-300};
  for (int i = 0; i < 300000; ++i) {
    auto number = [&] {
      if (i % 17 == 0) return specials[static_cast<std::size_t>(random() % specials.size())];
      return value(random) * std::pow(10.0, i % 5 == 0 ? exponent(random) : 0);
    };
    const bool utf8 = i % 7 == 0;
    std::string line = row_line(number(), number(), number(), utf8);
    const int damages = static_cast<int>(random() % 3);
    for (int d = 0; d < damages && !line.empty(); ++d) {
      const std::size_t at = random() % line.size();
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          line[at] = c;
          break;
        case 1:
          line.erase(at, 1);
          break;
        default:
          line.insert(at, 1, c);
          break;
      }
    }
    if (!utf8) {
      // Rows parsed ahead: a line far from the end of the bytes is read
      // as one at the end, which is looked for byte by byte.
      std::string bytes = line + "\n";
      const std::size_t at_the_end = bytes.size();
      bytes += std::string(table::kMaxRowLength + 64, '\n');
      plot::Row near{0, 0, 0};
      plot::Row far{0, 0, 0};
      plot::TextAt near_at{};
      plot::TextAt far_at{};
      std::size_t near_end = 0;
      std::size_t far_end = 0;
      const std::size_t near_rows =
          plot::parse_rows_ahead(bytes.data(), at_the_end, {&near, &near_at, 1}, near_end);
      const std::size_t far_rows =
          plot::parse_rows_ahead(bytes.data(), bytes.size(), {&far, &far_at, 1}, far_end);
      ASSERT_EQ(far_rows, near_rows) << line;
      ASSERT_EQ(far_end, near_end) << line;
      if (far_rows == 1) {
        ASSERT_TRUE(same_number(far.t, near.t)) << line;
        ASSERT_TRUE(same_number(far.x, near.x)) << line;
        ASSERT_TRUE(same_number(far.y, near.y)) << line;
        ASSERT_EQ(bytes.substr(far_at.t, far_at.t_size), bytes.substr(near_at.t, near_at.t_size));
        ASSERT_EQ(bytes.substr(far_at.x, far_at.x_size), bytes.substr(near_at.x, near_at.x_size));
        ASSERT_EQ(bytes.substr(far_at.y, far_at.y_size), bytes.substr(near_at.y, near_at.y_size));
      }
    }
    const plot::RowWords words = utf8 ? plot::RowWords{table::kRowStartText, table::kRowMiddleText}
                                      : plot::cp1251_row_words();
    plot::RowText fast_text;
    plot::RowText general_text;
    const std::optional<plot::Row> fast = plot::parse_row(line, &fast_text, words);
    const std::optional<plot::Row> general = plot::parse_row_general(line, &general_text, words);
    ASSERT_EQ(fast.has_value(), general.has_value()) << line;
    if (!fast) continue;
    ASSERT_TRUE(same_number(fast->t, general->t)) << line;
    ASSERT_TRUE(same_number(fast->x, general->x)) << line;
    ASSERT_TRUE(same_number(fast->y, general->y)) << line;
    ASSERT_EQ(fast_text.t, general_text.t);
    ASSERT_EQ(fast_text.x, general_text.x);
    ASSERT_EQ(fast_text.y, general_text.y);
  }
}

struct Reading {
  std::vector<plot::Row> rows;
  std::vector<std::string> times;  // as written
  plot::TableReader::Status end = plot::TableReader::Status::kEnd;
  std::uint64_t line = 0;
};

// The reader over the bytes, rows straight off its blocks.
Reading read_table(const std::string& bytes, const trajectory::Problem& problem) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  plot::TableReader reader(f, problem.title);
  Reading r;
  while ((r.end = reader.next()) == plot::TableReader::Status::kRow) {
    r.rows.push_back(reader.row());
    r.times.emplace_back(reader.row_text().t);
  }
  r.line = reader.line();
  std::fclose(f);
  return r;
}

// The same line by line, each by the general parser (a table of no line
// longer than a row, an empty line only at its end).
Reading read_lines(const std::string& bytes) {
  Reading r;
  std::size_t start = bytes.find('\n') + 1;  // after the title
  r.line = 1;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find('\n', start);
    if (stop == std::string::npos) stop = bytes.size();
    std::string_view line(bytes.data() + start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++r.line;
    start = stop + 1;
    plot::RowText text;
    const std::optional<plot::Row> row = plot::parse_row_general(line, &text);
    if (!row) {
      r.end = plot::TableReader::Status::kBadFormat;
      return r;
    }
    r.rows.push_back(*row);
    r.times.emplace_back(text.t);
  }
  return r;
}

// Tables of several blocks, with either line end and rows the program
// does not write here and there (longer numbers, other decimals, a damaged
// row at last): the rows taken straight off the blocks are the rows of the
// lines, and the table ends on the same line.
TEST(TableReader, RowsOffTheBlocksAreTheRowsOfTheLines) {
  const trajectory::Problem& problem = trajectory::problem(2);
  std::mt19937_64 random(14);
  std::uniform_real_distribution<double> value(-10, 60);
  for (int variant = 0; variant < 4; ++variant) {
    std::string bytes = table::title_bytes(problem.title);
    const bool crlf = variant % 2 == 1;
    if (crlf) {
      bytes.pop_back();
      bytes.append("\r\n");
    }
    const std::size_t rows = 3 * plot::TableReader::kBlockBytes / 60;
    for (std::size_t i = 0; i < rows; ++i) {
      std::string line =
          row_line(static_cast<double>(i) * 1e-4, value(random), value(random), false);
      if (i % 1001 == 0) line.replace(line.find(','), 1, ",5");  // six decimals
      if (i % 1777 == 0) line = inserted(line, line.find(')'), "12345678901234567890");
      bytes += line + (crlf || i % 3 == 0 ? "\r\n" : "\n");
    }
    if (variant >= 2)
      bytes += row_line(1, 2, 3, false).substr(0, 30) + "\n" + row_line(1, 2, 3, false);
    const Reading fast = read_table(bytes, problem);
    const Reading lines = read_lines(bytes);
    ASSERT_EQ(fast.end, lines.end) << variant;
    if (fast.end == plot::TableReader::Status::kBadFormat) {
      EXPECT_EQ(fast.line, lines.line);
    }
    ASSERT_EQ(fast.rows.size(), lines.rows.size()) << variant;
    for (std::size_t i = 0; i < fast.rows.size(); ++i) {
      ASSERT_TRUE(same_number(fast.rows[i].t, lines.rows[i].t)) << i;
      ASSERT_TRUE(same_number(fast.rows[i].x, lines.rows[i].x)) << i;
      ASSERT_TRUE(same_number(fast.rows[i].y, lines.rows[i].y)) << i;
      ASSERT_EQ(fast.times[i], lines.times[i]) << i;
    }
  }
}

// A table read row by row, with what the reader says at its end.
struct FullReading {
  std::vector<plot::Row> rows;
  std::vector<std::string> texts;  // the three numbers as written
  plot::TableReader::Status end = plot::TableReader::Status::kEnd;
  std::uint64_t line = 0;
  std::uint64_t bytes = 0;
};

template <class Reader>
FullReading read_all(Reader& reader) {
  FullReading r;
  while ((r.end = reader.next()) == plot::TableReader::Status::kRow) {
    r.rows.push_back(reader.row());
    const plot::RowText text = reader.row_text();
    r.texts.push_back(std::string(text.t) + ";" + std::string(text.x) + ";" + std::string(text.y));
    if constexpr (std::is_same_v<Reader, plot::TableCursor>) {
      // A plain time is its double as the program writes it.
      char written[decimal::kMaxFixed5Length];
      const std::string_view canonical(written,
                                       decimal::write_fixed5(written, reader.row().t) - written);
      if (reader.plain_time()) {
        EXPECT_EQ(text.t, canonical);
      }
    }
  }
  r.line = reader.line();
  r.bytes = reader.bytes();
  return r;
}

std::FILE* file_of(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return nullptr;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Tables of several chunks, with their rows parsed ahead by the workers, in
// chunks of the usual size and of small ones, or read by the cursor alone:
// every row, its texts and the table's end are what one reader of the
// stream gives, whatever stands where a chunk is cut (either line end, rows
// the program does not write, an empty line before a row, lines longer
// than any row, a table re-saved as UTF-8, a last row cut or without its
// line end).
TEST(TableCursor, RowsParsedAheadAreThoseOfOneReader) {
  const trajectory::Problem& problem = trajectory::problem(4);
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> value(-10, 60);
  const std::size_t rows = 4 * plot::TableReader::kBlockBytes / 60;
  for (int variant = 0; variant < 9; ++variant) {
    const bool utf8 = variant == 5;
    std::string bytes = table::title_bytes(problem.title);
    if (utf8) bytes = std::string(problem.title);
    for (std::size_t i = 0; i < rows; ++i) {
      std::string line =
          row_line(static_cast<double>(i) * 1e-4, value(random), value(random), utf8);
      if (variant == 1 || (variant == 2 && i % 3 == 0)) line += "\r";
      if (variant == 2 && i % 997 == 0) line.replace(line.find(','), 1, ",5");
      if (variant == 2 && i % 1409 == 0)
        line = inserted(line, line.find(')'), "12345678901234567890");
      if (variant == 2 && i % 503 == 0) line = inserted(line, line.find('=') + 1, "0");
      if (variant == 3 && bytes.size() + 150 < plot::TableReader::kBlockBytes &&
          bytes.size() + 300 > plot::TableReader::kBlockBytes) {
        // An empty line that ends the first chunk, the one before it padded
        // with zeros to end just so: the next chunk starts with a row,
        // which is no longer one.
        const std::size_t length = plot::TableReader::kBlockBytes - 2 - bytes.size();
        line = inserted(line, line.find('(') + 1, std::string(length - line.size(), '0'));
        line += "\n";
      }
      if (variant == 4 && i == rows / 3) line += std::string(5000, '7');  // no row
      if (variant == 6 && i + 1 == rows) line.resize(line.size() / 2);    // cut in a row
      bytes += line;
      if (!(variant == 7 && i + 1 == rows)) bytes += "\n";  // no last line end
    }
    if (variant == 8) bytes += "\n\n";  // empty lines after the last row
    std::FILE* const alone = file_of(bytes);
    std::FILE* const shared = file_of(bytes);
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(shared, nullptr);
    plot::TableReader reader(alone, problem.title);
    const FullReading expected = read_all(reader);
    flow::Workers workers(2);
    const plot::ReadPlan plans[] = {{plot::TableReader::kBlockBytes, 4},
                                    {3 * plot::TableReader::kMinBlockBytes, 4},
                                    {plot::TableReader::kMinBlockBytes, 0}};
    for (const plot::ReadPlan& plan : plans) {
      SCOPED_TRACE(std::to_string(plan.chunk_bytes) + " bytes a chunk, " +
                   std::to_string(plan.chunks) + " ahead");
      std::rewind(shared);
      FullReading got;
      {
        plot::TableCursor cursor(shared, problem.title, plan, &workers);
        got = read_all(cursor);
      }
      ASSERT_EQ(got.end, expected.end) << variant;
      EXPECT_EQ(got.line, expected.line) << variant;
      if (expected.end == plot::TableReader::Status::kEnd) {
        EXPECT_EQ(got.bytes, expected.bytes);
      }
      ASSERT_EQ(got.rows.size(), expected.rows.size()) << variant;
      const std::size_t least = variant == 3 ? rows / 5 : variant == 4 ? rows / 3 : rows - 1;
      EXPECT_GE(got.rows.size(), least) << variant;
      for (std::size_t i = 0; i < got.rows.size(); ++i) {
        ASSERT_TRUE(same_number(got.rows[i].t, expected.rows[i].t)) << variant << " " << i;
        ASSERT_TRUE(same_number(got.rows[i].x, expected.rows[i].x)) << variant << " " << i;
        ASSERT_TRUE(same_number(got.rows[i].y, expected.rows[i].y)) << variant << " " << i;
        ASSERT_EQ(got.texts[i], expected.texts[i]) << variant << " " << i;
      }
    }
    std::fclose(alone);
    std::fclose(shared);
  }
}

void expect_same(const plot::CurveReading& a, const plot::CurveReading& b,
                 const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.failure, b.failure);
  EXPECT_EQ(a.error_number, b.error_number);
  EXPECT_EQ(a.line, b.line);
  ASSERT_EQ(a.curve.has_value(), b.curve.has_value());
  if (!a.curve) return;
  const plot::FlightSummary& s = a.curve->summary;
  const plot::FlightSummary& r = b.curve->summary;
  EXPECT_EQ(s.end, r.end);
  EXPECT_EQ(s.rows, r.rows);
  for (const auto field :
       {&plot::FlightSummary::dt, &plot::FlightSummary::flight_time, &plot::FlightSummary::range,
        &plot::FlightSummary::apex_t, &plot::FlightSummary::apex_x, &plot::FlightSummary::apex_y,
        &plot::FlightSummary::last_t}) {
    EXPECT_TRUE(same_number(s.*field, r.*field));
  }
  ASSERT_EQ(a.curve->points.size(), b.curve->points.size());
  for (std::size_t i = 0; i < a.curve->points.size(); ++i) {
    EXPECT_TRUE(same_number(a.curve->points[i].x, b.curve->points[i].x));
    EXPECT_TRUE(same_number(a.curve->points[i].y, b.curve->points[i].y));
    EXPECT_EQ(a.curve->points[i].index, b.curve->points[i].index);
  }
  ASSERT_EQ(a.curve->grid.size(), b.curve->grid.size());
  for (std::size_t i = 0; i < a.curve->grid.size(); ++i) {
    EXPECT_TRUE(same_number(a.curve->grid[i], b.curve->grid[i]));
  }
}

void expect_same(const std::optional<plot::Deviation>& a, const std::optional<plot::Deviation>& b) {
  ASSERT_EQ(a.has_value(), b.has_value());
  if (!a) return;
  EXPECT_TRUE(same_number(a->largest, b->largest));
  EXPECT_TRUE(same_number(a->largest_t, b->largest_t));
  ASSERT_EQ(a->points.size(), b->points.size());
  for (std::size_t i = 0; i < a->points.size(); ++i) {
    EXPECT_TRUE(same_number(a->points[i].y, b->points[i].y));
  }
}

// Runs of every kind the fixtures hold, a table missing, a table of
// another step, a table cut short and one damaged, all at once: read by
// threads however they are timed, or without threads, each result is the
// one of its table read by itself, and the CSV is the one write_csv writes.
TEST(RunReading, SameAsEachTableReadByItself) {
  const fs::path dir = test_support::make_work_dir("table_reading_test_");
  const fs::path fixtures = FIXTURE_DIR;
  std::vector<plot::CsvRun> runs;
  for (const char* name : {"normal", "blow_up", "ties", "no_drag", "launch_only"}) {
    plot::CsvRun run{name, {}};
    for (const trajectory::Problem& p : trajectory::kProblems) {
      run.tables.push_back(fixtures / name / p.file_name);
    }
    runs.push_back(run);
  }
  // A folder of mixed tables: one missing, one of another run, one cut in
  // the middle of a row, one with a damaged row.
  const fs::path mixed = dir / "mixed";
  fs::create_directory(mixed);
  fs::copy_file(fixtures / "normal" / "problem1.txt", mixed / "problem1.txt");
  fs::copy_file(fixtures / "no_drag" / "problem2.txt", mixed / "problem2.txt");
  std::string cut = test_support::read_file(fixtures / "normal" / "problem3.txt");
  cut.resize(cut.size() * 2 / 3);
  std::FILE* f = std::fopen((mixed / "problem3.txt").string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(cut.data(), 1, cut.size(), f);
  std::fclose(f);
  plot::CsvRun mixed_run{"mixed", {}};
  for (const trajectory::Problem& p : trajectory::kProblems) {
    mixed_run.tables.push_back(mixed / p.file_name);
  }
  runs.push_back(mixed_run);
  // A run whose exact table writes one time with a leading zero: the same
  // double, another text, so the grids differ.
  const fs::path zero = dir / "leading_zero";
  fs::create_directory(zero);
  plot::CsvRun zero_run{"leading_zero", {}};
  for (const trajectory::Problem& p : trajectory::kProblems) {
    std::string bytes = test_support::read_file(fixtures / "normal" / p.file_name);
    if (&p == &trajectory::problem(3)) {
      std::size_t at = 0;
      for (int line = 0; line < 6; ++line) at = bytes.find('\n', at) + 1;
      at = bytes.find("t=", at) + 2;
      bytes = inserted(bytes, at, "0");
    }
    std::FILE* out = std::fopen((zero / p.file_name).string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    zero_run.tables.push_back(zero / p.file_name);
  }
  runs.push_back(zero_run);

  const std::optional<trajectory::VerletPair> pair = trajectory::verlet_pair();
  ASSERT_TRUE(pair.has_value());
  const auto verlet = static_cast<std::size_t>(pair->verlet - trajectory::kProblems.data());
  const auto exact = static_cast<std::size_t>(pair->exact - trajectory::kProblems.data());
  const fs::path reference_csv = dir / "reference.csv";
  ASSERT_EQ(plot::write_csv(reference_csv, runs).write.failure, plot::WriteFailure::kNone);
  const std::string expected_csv = test_support::read_file(reference_csv);

  // Threads as the system gives them; each one late by a random while; none
  // after the third; and none at all (the tables are then read in turn).
  std::mt19937 random(15);
  int started = 0;
  const std::vector<flow::StartThread> starts = {
      flow::start_jthread,
      [&random](std::function<void()> body) {
        const auto delay = std::chrono::microseconds(random() % 3000);
        return std::jthread([delay, body = std::move(body)] {
          std::this_thread::sleep_for(delay);
          body();
        });
      },
      [&started](std::function<void()> body) {
        if (++started > 3)
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::jthread(std::move(body));
      },
      {},
  };
  for (std::size_t s = 0; s < starts.size(); ++s) {
    for (const bool with_csv : {false, true}) {
      const fs::path csv_path = dir / ("run" + std::to_string(s) + ".csv");
      std::optional<plot::CsvDraft> csv;
      if (with_csv) csv.emplace(csv_path, runs);
      flow::Workers workers(6, starts[s]);
      const std::vector<plot::RunReading> readings =
          plot::read_runs(runs, pair, csv ? &*csv : nullptr, workers);
      ASSERT_EQ(readings.size(), runs.size());
      for (std::size_t r = 0; r < runs.size(); ++r) {
        for (std::size_t i = 0; i < trajectory::kProblemCount; ++i) {
          expect_same(readings[r].tables[i],
                      plot::read_curve(trajectory::kProblems[i], runs[r].tables[i]),
                      runs[r].tables[i].string() + " start " + std::to_string(s));
        }
        bool grids_differ = false;
        const std::optional<plot::Deviation> deviation = plot::verlet_deviation(
            *pair, runs[r].tables[verlet], runs[r].tables[exact], &grids_differ);
        expect_same(readings[r].deviation, deviation);
        EXPECT_EQ(readings[r].grids_differ, grids_differ) << runs[r].label;
      }
      if (csv) {
        ASSERT_EQ(csv->finish().write.failure, plot::WriteFailure::kNone);
        EXPECT_EQ(test_support::read_file(csv_path), expected_csv) << "start " << s;
      }
      started = 0;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
