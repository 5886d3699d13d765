// The exit statuses that the readmes give are those of the one list that
// the helps are made from: ПРОЧТИ.txt word for word, the README by number.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "report.h"

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // The Windows readme: a byte-order mark and CR LF.
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  std::string plain;
  for (const char c : s) {
    if (c != '\r') plain += c;
  }
  return plain;
}

// The lines after `heading` up to the first that does not begin with a
// space (or the end).
std::string block_after(const std::string& text, std::string_view heading) {
  const std::size_t at = text.find(heading);
  if (at == std::string::npos) return {};
  std::size_t from = at + heading.size();
  std::size_t to = from;
  while (to < text.size() && text[to] == ' ') {
    const std::size_t end = text.find('\n', to);
    to = end == std::string::npos ? text.size() : end + 1;
  }
  return text.substr(from, to - from);
}

// The statuses of a help: the lines under "Коды завершения:".
std::string help_statuses(const std::string& help) {
  return block_after(help, "Коды завершения:\n");
}

std::set<int> listed_numbers(std::span<const texts::ExitStatus> statuses) {
  std::set<int> numbers;
  for (const texts::ExitStatus& s : statuses) numbers.insert(s.status);
  return numbers;
}

// The statuses named in the README's line "- Exit status 0: ...; 1: ..."
// that follows `section`.
std::set<int> readme_numbers(const std::string& readme, std::string_view section) {
  const std::size_t at = readme.find(section);
  if (at == std::string::npos) return {};
  const std::size_t line = readme.find("- Exit status", at);
  if (line == std::string::npos) return {};
  const std::size_t end = readme.find("\n\n", line);
  const std::string item = readme.substr(line, end - line);
  // A number right before a colon, after a space: "0:", " 1:".
  std::set<int> numbers;
  for (std::size_t colon = item.find(':'); colon != std::string::npos;
       colon = item.find(':', colon + 1)) {
    std::size_t from = colon;
    while (from > 0 && item[from - 1] >= '0' && item[from - 1] <= '9') --from;
    if (from < colon && from > 0 && item[from - 1] == ' ') {
      numbers.insert(std::stoi(item.substr(from, colon - from)));
    }
  }
  return numbers;
}

TEST(ExitStatuses, TheHelpsListEveryStatusInOrder) {
  struct Case {
    std::string help;
    std::span<const texts::ExitStatus> statuses;
  };
  const Case cases[] = {{report::help(), texts::kExitStatuses},
                        {report::plot_help(), texts::kPlotExitStatuses}};
  for (const Case& c : cases) {
    const std::string block = help_statuses(c.help);
    std::size_t from = 0;
    for (const texts::ExitStatus& s : c.statuses) {
      const std::string start = "  " + std::to_string(s.status) + "  ";
      const std::size_t at = block.find(start, from);
      ASSERT_NE(at, std::string::npos) << start << "\n" << block;
      from = at + start.size();
    }
  }
}

TEST(ExitStatuses, TheWindowsReadmeHasTheHelpsStatusesWordForWord) {
  const std::string readme = read_text(SOURCE_DIR "/docs/ПРОЧТИ.txt");
  ASSERT_FALSE(readme.empty());
  const std::string section = readme.substr(readme.find("Коды завершения\n"));
  EXPECT_EQ(block_after(section, "trajectory.exe:\n"), help_statuses(report::help()));
  EXPECT_EQ(block_after(section, "trajectory-plot.exe:\n"), help_statuses(report::plot_help()));
}

TEST(ExitStatuses, TheReadmeNamesTheSameStatuses) {
  const std::string readme = read_text(SOURCE_DIR "/README.md");
  EXPECT_EQ(readme_numbers(readme, "\n## trajectory\n"), listed_numbers(texts::kExitStatuses));
  EXPECT_EQ(readme_numbers(readme, "\n## trajectory-plot\n"),
            listed_numbers(texts::kPlotExitStatuses));
}

}  // namespace
