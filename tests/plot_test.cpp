// The companion picture: reading tables, thinning curves, the SVG.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cp1251.h"
#include "curve_thinning.h"
#include "decimal_format.h"
#include "summary.h"
#include "svg_chart.h"
#include "table_curve.h"
#include "table_format.h"
#include "table_reader.h"
#include "test_support.h"
#include "trajectory_problems.h"

namespace {

using test_support::read_file;

std::string with_crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

struct Reading {
  std::vector<plot::Row> rows;
  plot::TableReader::Status end = plot::TableReader::Status::kEnd;
};

Reading read_table(const std::string& bytes, int problem) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  plot::TableReader reader(f, trajectory::problem(problem).title);
  Reading r;
  while ((r.end = reader.next()) == plot::TableReader::Status::kRow) r.rows.push_back(reader.row());
  std::fclose(f);
  return r;
}

TEST(TableReader, ReadsTheProgramsTablesWithEitherLineEnd) {
  const std::string table = read_file(std::string(FIXTURE_DIR) + "/normal/problem1.txt");
  const Reading lf = read_table(table, 1);
  const Reading crlf = read_table(with_crlf(table), 1);
  ASSERT_EQ(lf.end, plot::TableReader::Status::kEnd);
  ASSERT_EQ(crlf.end, plot::TableReader::Status::kEnd);
  ASSERT_EQ(lf.rows.size(), 29u);
  ASSERT_EQ(crlf.rows.size(), lf.rows.size());
  for (std::size_t i = 0; i < lf.rows.size(); ++i) {
    EXPECT_EQ(lf.rows[i].t, crlf.rows[i].t);
    EXPECT_EQ(lf.rows[i].y, crlf.rows[i].y);
  }
  // "В момент времени t=0,10000 координаты тела (1,41421, 1,36518)"
  EXPECT_DOUBLE_EQ(lf.rows[1].t, 0.1);
  EXPECT_DOUBLE_EQ(lf.rows[1].x, 1.41421);
  EXPECT_DOUBLE_EQ(lf.rows[1].y, 1.36518);
}

// A table opened in Notepad and saved again: UTF-8, with or without a
// byte-order mark, with either line end, with empty lines after the last
// row; read as the original.  UTF-16 is told apart; a row after an empty
// line is not a table.
TEST(TableReader, ReadsATableThatAnEditorSavedAgain) {
  const std::string table = read_file(std::string(FIXTURE_DIR) + "/normal/problem3.txt");
  const Reading original = read_table(table, 3);
  ASSERT_EQ(original.end, plot::TableReader::Status::kEnd);
  const std::string utf8 = cp1251::to_utf8(table);
  for (const std::string& saved : {utf8, "\xEF\xBB\xBF" + utf8, with_crlf("\xEF\xBB\xBF" + utf8),
                                   utf8 + "\n\n", table + "\r\n"}) {
    const Reading r = read_table(saved, 3);
    ASSERT_EQ(r.end, plot::TableReader::Status::kEnd) << saved.substr(0, 40);
    ASSERT_EQ(r.rows.size(), original.rows.size());
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      ASSERT_EQ(r.rows[i].t, original.rows[i].t);
      ASSERT_EQ(r.rows[i].x, original.rows[i].x);
      ASSERT_EQ(r.rows[i].y, original.rows[i].y);
    }
  }
  EXPECT_EQ(read_table("\xFF\xFE" + utf8, 3).end, plot::TableReader::Status::kUtf16);
  EXPECT_EQ(read_table("\xFE\xFF" + utf8, 3).end, plot::TableReader::Status::kUtf16);
  // The CP1251 title with UTF-8 rows is neither.
  const std::string title = table.substr(0, table.find('\n') + 1);
  EXPECT_EQ(read_table(title + utf8.substr(utf8.find('\n') + 1), 3).end,
            plot::TableReader::Status::kBadFormat);
  // An empty line with a row after it.
  const std::size_t third = table.find('\n', table.find('\n') + 1) + 1;
  const std::string gap = table.substr(0, third) + "\n" + table.substr(third);
  std::FILE* f = std::tmpfile();
  std::fwrite(gap.data(), 1, gap.size(), f);
  std::rewind(f);
  plot::TableReader reader(f, trajectory::problem(3).title);
  plot::TableReader::Status status = plot::TableReader::Status::kRow;
  while ((status = reader.next()) == plot::TableReader::Status::kRow) {
  }
  std::fclose(f);
  EXPECT_EQ(status, plot::TableReader::Status::kBadFormat);
  EXPECT_EQ(reader.line(), 3u);  // the empty line
}

TEST(TableReader, ReadsHugeAndNonFiniteNumbers) {
  const std::string table = read_file(std::string(FIXTURE_DIR) + "/blow_up/problem4.txt");
  const Reading r = read_table(table, 4);
  ASSERT_EQ(r.end, plot::TableReader::Status::kEnd);
  ASSERT_GE(r.rows.size(), 3u);
  EXPECT_TRUE(std::isinf(r.rows.back().x));
  EXPECT_GT(r.rows[r.rows.size() - 3].x, 1e100);
  EXPECT_TRUE(std::isnan(*plot::parse_table_number("nan")));
  EXPECT_EQ(*plot::parse_table_number("-inf"), -INFINITY);
  // A small negative keeps its sign: it was below the ground, however little.
  const std::optional<double> minus_zero = plot::parse_table_number("-0,00000");
  ASSERT_TRUE(minus_zero.has_value());
  EXPECT_EQ(*minus_zero, 0.0);
  EXPECT_TRUE(std::signbit(*minus_zero));
  EXPECT_FALSE(std::signbit(*plot::parse_table_number("0,00000")));
}

// Whatever the program writes reads back as the double that the C library
// reads from the same text.
TEST(TableReader, NumbersReadAsStrtodReadsThem) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-8, 25);
  for (int i = 0; i < 300000; ++i) {
    const double v = i % 10 == 0 ? std::bit_cast<double>(random())
                                 : mantissa(random) * std::pow(10.0, exponent(random));
    char text[decimal::kMaxFixed5Length + 1];
    const std::string written(text, decimal::write_fixed5(text, v));
    std::string c_text = written;
    if (const auto comma = c_text.find(','); comma != std::string::npos) c_text[comma] = '.';
    const double expected = std::strtod(c_text.c_str(), nullptr);
    const std::optional<double> got = plot::parse_table_number(written);
    ASSERT_TRUE(got.has_value()) << written;
    if (std::isnan(expected)) {
      ASSERT_TRUE(std::isnan(*got)) << written;
    } else {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(expected))
          << written;
    }
  }
}

TEST(TableReader, RefusesWhatIsNotATable) {
  const std::string good = read_file(std::string(FIXTURE_DIR) + "/normal/problem2.txt");
  const std::string title = good.substr(0, good.find('\n') + 1);
  struct Case {
    std::string bytes;
    int problem;
  };
  const Case cases[] = {
      {"", 2},
      {good, 1},  // another problem's title
      {"hello\n", 2},
      {title + "В момент времени t=1,0 координаты тела (1, 2\n", 2},
      {title + "В момент времени t=1.0 координаты тела (1,0, 2,0)\n", 2},
      {title + "В момент времени t=1,0 координаты тела (1,0; 2,0)\n", 2},
      {title + "В момент времени t=,5 координаты тела (1,0, 2,0)\n", 2},
      {title + std::string(100000, 'x') + "\n", 2},
      // A blank line between the rows (after the last one it is read: an
      // editor leaves it there).
      {good.substr(0, good.rfind('\n', good.size() - 2) + 1) + "\n" +
           good.substr(good.rfind('\n', good.size() - 2) + 1),
       2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_table(c.bytes, c.problem).end, plot::TableReader::Status::kBadFormat)
        << c.bytes.substr(0, 80);
  }
}

// A million points of a flight; the thinned curve keeps the top and the
// last point, stays within a hair of the true curve, and is small.
TEST(CurveThinner, KeepsShapeHighestAndLastPoints) {
  plot::CurveThinner thinner(1000);
  const int n = 1000003;
  const int top = 612345;  // not on any power-of-two stride
  auto height = [&](int i) { return 1.0 - std::pow((i - top) / 700000.0, 2); };
  for (int i = 0; i < n; ++i) thinner.add(i * 1e-6, i * 1e-5, height(i));
  const std::vector<plot::Point> points = thinner.points();
  EXPECT_LE(points.size(), 2002u);
  EXPECT_GE(points.size(), 1000u);
  EXPECT_EQ(thinner.highest().index, static_cast<std::uint64_t>(top));
  EXPECT_EQ(points.back().index, static_cast<std::uint64_t>(n - 1));
  bool has_top = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].index == static_cast<std::uint64_t>(top)) has_top = true;
    if (i > 0) {
      ASSERT_LT(points[i - 1].index, points[i].index);
      // Between two kept points the straight line stays close to the curve.
      const auto mid = static_cast<int>((points[i - 1].index + points[i].index) / 2);
      const double chord = (points[i - 1].y + points[i].y) / 2;
      EXPECT_NEAR(chord, height(mid), 1e-4);
    }
  }
  EXPECT_TRUE(has_top);
}

// The smallest well-formedness check that matters here: tags nest and close.
bool well_formed(const std::string& xml, std::string& why) {
  std::vector<std::string> open;
  for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const std::size_t end = xml.find('>', at);
    if (end == std::string::npos) return why = "unclosed tag", false;
    const std::string tag = xml.substr(at + 1, end - at - 1);
    if (tag[0] == '?' || tag[0] == '!') continue;
    if (tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1)) return why = "stray </" + tag, false;
      open.pop_back();
    } else if (tag.back() != '/') {
      open.push_back(tag.substr(0, tag.find_first_of(" \n")));
    }
  }
  if (!open.empty()) return why = "unclosed <" + open.back(), false;
  return true;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A run read from a fixture directory, as trajectory-plot reads it.
plot::Run fixture_run(const std::string& fixture,
                      std::initializer_list<int> problems = {1, 2, 3, 4}) {
  plot::Run run;
  run.label = fixture;
  const std::string dir = std::string(FIXTURE_DIR) + "/" + fixture + "/";
  for (const int problem : problems) {
    const trajectory::Problem& p = trajectory::problem(problem);
    plot::CurveReading reading = plot::read_curve(p, dir + std::string(p.file_name));
    EXPECT_TRUE(reading.curve.has_value()) << fixture << " " << problem;
    run.curves[static_cast<std::size_t>(problem - 1)] = std::move(reading.curve);
  }
  run.deviation = plot::verlet_deviation(trajectory::verlet_pair().value(), dir + "problem2.txt",
                                         dir + "problem3.txt");
  return run;
}

// The picture of one run, with its summary.
std::string picture(const plot::Run& run) {
  const std::vector<plot::Run> runs = {run};
  return plot::render_svg(runs, plot::summarize(runs));
}

TEST(SvgChart, IsWellFormedAndHoldsTheCurvesThatExist) {
  const plot::Run run = fixture_run("normal", {1, 2, 4});
  const std::string svg = picture(run);
  std::string why;
  EXPECT_TRUE(well_formed(svg, why)) << why;
  // Three curves, the speed and the energy of each, and the deviation of
  // problem 2 from problem 3 (whose file is there, though its curve was
  // left out).
  EXPECT_EQ(count(svg, "<polyline"), 10u);
  EXPECT_EQ(count(svg, "<polyline id=\"speed1_"), 3u);
  EXPECT_EQ(count(svg, "<polyline id=\"energy1_"), 3u);
  EXPECT_EQ(count(svg, "<polyline id=\"deviation1\""), 1u);
  EXPECT_NE(svg.find("id=\"curve1_1\""), std::string::npos);
  EXPECT_EQ(svg.find("id=\"curve1_3\""), std::string::npos);
  EXPECT_NE(svg.find("<title>"), std::string::npos);
  EXPECT_NE(svg.find("<desc>"), std::string::npos);
  EXPECT_NE(svg.find("Без сопротивления воздуха: полёт 2,884 с, дальность 40,789 м"),
            std::string::npos);
  EXPECT_NE(svg.find("Линейное сопротивление, точное решение: нет таблицы"), std::string::npos);
}

// Every number of the picture is written with a point, whatever the
// locale: the attribute values that are coordinates read whole as C
// numbers.
TEST(SvgChart, CoordinatesAreLocaleFreeNumbers) {
  const std::string svg = picture(fixture_run("normal"));
  std::size_t checked = 0;
  for (const char* name :
       {" x=\"", " y=\"", " x1=\"", " y2=\"", " cx=\"", " width=\"", " points=\""}) {
    for (std::size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
      const std::size_t begin = at + std::strlen(name);
      const std::string value = svg.substr(begin, svg.find('"', begin) - begin);
      if (value == "100%") continue;
      std::istringstream numbers(value);
      for (std::string pair; numbers >> pair;) {
        for (std::size_t from = 0; from <= pair.size();) {
          const std::size_t comma = std::min(pair.find(',', from), pair.size());
          const std::string number = pair.substr(from, comma - from);
          char* end = nullptr;
          (void)std::strtod(number.c_str(), &end);
          ASSERT_TRUE(!number.empty() && *end == '\0') << name << value;
          ++checked;
          from = comma + 1;
        }
      }
    }
  }
  EXPECT_GT(checked, 200u);
}

TEST(SvgChart, ApexMarkersHaveAShapeEachAndAVerticalFlightKeepsItsWidth) {
  const plot::Run run = fixture_run("normal");
  const std::string svg = picture(run);
  // On the curves: a circle, a square, a triangle and a diamond.
  EXPECT_EQ(count(svg, "<circle class=\"apex\""), 2u);  // one on its curve, one in the legend
  EXPECT_EQ(count(svg, "<rect class=\"apex\""), 2u);
  EXPECT_EQ(count(svg, "<polygon class=\"apex\""), 4u);

  plot::Run vertical;
  plot::Curve up;
  for (int i = 0; i <= 40; ++i) {
    const double t = i * 0.1;
    up.points.push_back({t, 1e-15 * t, 20 * t - 4.903325 * t * t, static_cast<std::uint64_t>(i)});
  }
  vertical.curves[0] = up;
  const std::string tall = picture(vertical);
  const std::size_t frame = tall.find("<rect x=\"90.00\" y=\"70.00\" width=\"");
  ASSERT_NE(frame, std::string::npos);
  EXPECT_GE(
      std::strtod(tall.c_str() + frame + std::strlen("<rect x=\"90.00\" y=\"70.00\" width=\""),
                  nullptr),
      300.0);
}

// Each curve goes down to its landing point, on the ground line, where a
// tick marks it.
TEST(SvgChart, CurvesEndAtTheirLandingPoints) {
  const plot::Run run = fixture_run("normal");
  const std::string svg = picture(run);
  EXPECT_EQ(count(svg, "<line class=\"landing\""), 4u);
  for (int i = 1; i <= 4; ++i) {
    const std::size_t group = svg.find("id=\"curve1_" + std::to_string(i) + "\"");
    ASSERT_NE(group, std::string::npos);
    const std::size_t points = svg.find(" points=\"", group) + 9;
    const std::size_t end = svg.find('"', points);
    std::string list = svg.substr(points, end - points);
    while (!list.empty() && list.back() == ' ') list.pop_back();
    const std::string last = list.substr(list.rfind(' ') + 1);
    const std::size_t tick = svg.find("<line class=\"landing\"", group);
    ASSERT_LT(tick, svg.find("</g>", group));
    const std::size_t x1 = svg.find("x1=\"", tick) + 4;
    const std::string tick_x = svg.substr(x1, svg.find('"', x1) - x1);
    EXPECT_EQ(last.substr(0, last.find(',')), tick_x) << i;
    // The ground line of the trajectories is at y = sy(0).
    const std::string ground_y = last.substr(last.find(',') + 1);
    std::string line = "y1=\"" + ground_y;
    line += "\" x2=\"1060.00\" y2=\"";
    line += ground_y;
    line += "\" stroke=\"#444\"";
    EXPECT_NE(svg.find(line), std::string::npos) << i;
  }
}

TEST(SvgChart, SurvivesDegenerateAndHugeCurves) {
  const plot::Point origin{0, 0, 0, 0};
  const plot::Point far{1, 1e300, -1e300, 1};
  for (const auto& points :
       {std::vector<plot::Point>{origin}, std::vector<plot::Point>{origin, far}}) {
    plot::Run run;
    plot::Curve curve;
    curve.points = points;
    run.curves[0] = curve;
    std::string why;
    const std::string svg = picture(run);
    EXPECT_TRUE(well_formed(svg, why)) << why;
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_LT(svg.size(), 100000u);
  }
}

}  // namespace
