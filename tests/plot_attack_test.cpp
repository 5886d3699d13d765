// trajectory-plot against what a user, a script or an accident does to it:
// outputs that are its own inputs, targets that cannot take the picture,
// tables left behind by another run, folder names that are no text, tables
// of numbers of any size.  Each case looks at what the user would: the
// files left behind, byte for byte, the messages and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cp1251.h"
#include "decimal_format.h"
#include "table_format.h"
#include "test_support.h"
#include "trajectory_problems.h"
#include "utf8.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

const fs::path kNormal = fs::path(FIXTURE_DIR) / "normal";

// The text as one word of the shell.
std::string shell_word(std::string_view text) {
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

// Whether an XML parser takes the file whole.
bool parses_as_xml(const fs::path& file) {
  const std::string command =
      "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
      shell_word(file.string()) + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// Whether the text is UTF-8 without a byte that acts on a terminal (but
// the line break).
bool safe_for_terminal(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Character c = utf8::next(text, i);
    if (c.length == 0) return false;
    if ((c.code_point < 0x20 && c.code_point != '\n') || c.code_point == 0x7F ||
        (c.code_point >= 0x80 && c.code_point < 0xA0)) {
      return false;
    }
    i += c.length;
  }
  return true;
}

// [-]digits[.digits]: a number as SVG takes it, neither inf nor nan.
bool is_plain_number(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? "0" : text.substr(point + 1);
  auto digits = [](std::string_view d) {
    return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return digits(whole) && digits(part);
}

// One row of a table as trajectory writes it, its numbers as given.
struct TableRow {
  std::string t, x, y;
};

// A table of problem `number` with these rows, as the file holds it.
std::string table_bytes(int number, const std::vector<TableRow>& rows) {
  std::string bytes = table::title_bytes(trajectory::problem(number).title);
  for (const TableRow& r : rows) {
    bytes += cp1251::from_utf8(std::string(table::kRowStartText) + r.t + table::kRowMiddleText +
                               r.x + ", " + r.y + ")\n");
  }
  return bytes;
}

// A double as the tables print it.
std::string fixed5(double value) {
  char text[decimal::kMaxFixed5Length];
  return {text, decimal::write_fixed5(text, value)};
}

// Everything a folder holds, entry by entry: a file with its mode and its
// bytes, a link with what it names, a folder with its mode, a pipe.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& dir) {
  Snapshot entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    std::ostringstream what;
    what << std::oct << (st.st_mode & 07777) << ' ';
    if (S_ISLNK(st.st_mode)) {
      what << "link to " << fs::read_symlink(entry.path()).string();
    } else if (S_ISREG(st.st_mode)) {
      what << "file " << read_file(entry.path());
    } else if (S_ISDIR(st.st_mode)) {
      what << "folder";
    } else if (S_ISFIFO(st.st_mode)) {
      what << "pipe";
    } else {
      what << "other";
    }
    entries[entry.path().lexically_relative(dir).string()] = what.str();
  }
  return entries;
}

// The entries of `after` that are not in `before`, or changed.
std::vector<std::string> changed(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> names;
  for (const auto& [name, what] : after) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != what) names.push_back(name);
  }
  for (const auto& [name, what] : before) {
    if (after.find(name) == after.end()) names.push_back(name + " (gone)");
  }
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}

bool is_kind(const fs::path& path, mode_t kind, bool follow = false) {
  struct stat st {};
  const int got = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  return got == 0 && (st.st_mode & S_IFMT) == kind;
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// The summary of the example's tables and their picture, as trajectory-plot
// gives them.
const std::string kSummaryLines = [] {
  const std::string summary = read_file(kNormal / "plot_summary.txt");
  return summary.substr(0, summary.rfind("Рисунок"));
}();
const std::string kPicture = read_file(kNormal / "trajectories.svg");

std::string picture_written(const std::string& name) {
  return "Рисунок траекторий записан в файл " + name + "\n";
}

class PlotAttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::make_work_dir("plot_attack_test_");
    work_ = root_ / "work";
    fs::create_directory(work_);
    copy_tables(kNormal, work_);
  }
  void TearDown() override {
    // Folders a case made read-only, so that they can be removed.
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_, ignored)) {
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(root_, ignored);
  }

  static void copy_tables(const fs::path& from, const fs::path& to) {
    for (const trajectory::Problem& p : trajectory::kProblems) {
      fs::copy_file(from / p.file_name, to / p.file_name, fs::copy_options::overwrite_existing);
    }
  }

  // Runs trajectory-plot in `dir` (work_ when empty) with the arguments
  // (shell words), after the shell command `before` (a background reader,
  // a limit), on a UTF-8 console; stdout through a pipe when asked.  A run
  // that crashes, or does not end within a minute, has status -1.
  Outcome run(const std::string& args, const std::string& before = "", bool stdout_pipe = false,
              const fs::path& dir = {}) {
    const fs::path where = dir.empty() ? work_ : dir;
    const std::string out = shell_word((root_ / "out").string());
    const std::string err = shell_word((root_ / "err").string());
    const std::string status = shell_word((root_ / "status").string());
    std::string plot = runner_ +
                       "env -u LC_ALL -u LC_CTYPE -u LANG LC_ALL=C.UTF-8 timeout -s KILL 60 " +
                       shell_word(TRAJECTORY_PLOT) + " " + args + " </dev/null 2>" + err;
    plot = stdout_pipe ? "{ " + plot + "; echo $? >" + status + "; } | cat >" + out
                       : plot + " >" + out + "; echo $? >" + status;
    const std::string command =
        "cd " + shell_word(where.string()) + " && { " + before + "\n" + plot + "; wait; }";
    (void)std::system(command.c_str());
    Outcome result;
    std::istringstream(read_file(root_ / "status")) >> result.status;
    if (result.status > 128) result.status = -1;  // killed by a signal (timeout's 137)
    result.out = read_file(root_ / "out");
    result.err = read_file(root_ / "err");
    fs::remove(root_ / "status");
    return result;
  }

  // The tables of the example at another step, made by trajectory in `dir`.
  static void make_tables(const fs::path& dir, const std::string& dt) {
    fs::create_directories(dir);
    const std::string command = "cd " + shell_word(dir.string()) + " && echo 1 20 45 0,1 0,01 " +
                                dt + " | " + shell_word(TRAJECTORY_PROGRAM) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  fs::path root_, work_;
  std::string runner_;  // what runs the program, before its command ("" for the test itself)
};

// ---- Outputs that are inputs, or each other ---------------------------------------

std::string is_table(const std::string& output, const std::string& file, const std::string& table) {
  return "Ошибка: " + output + " " + file + " — это тот же файл, что и таблица " + table +
         ", и запись стёрла бы её. Укажите другое имя файла; ничего не записано.\n";
}

std::string same_outputs(const std::string& picture, const std::string& csv) {
  return "Ошибка: рисунок " + picture + " и файл CSV " + csv +
         " — один и тот же файл, и второй стёр бы первый. Укажите для них разные имена; ничего "
         "не записано.\n";
}

// An output that is a table of a run, by any name, or the other output, is
// refused before anything is read or written: status 3, nothing changed.
TEST_F(PlotAttackTest, OutputsThatAreTablesOrEachOtherAreRefused) {
  struct Case {
    std::string setup;  // shell commands in the folder first
    std::string args;
    std::string err;
  };
  const Case cases[] = {
      {"", "-o problem1.txt", is_table("рисунок", "problem1.txt", "problem1.txt")},
      {"", "-o a.svg --csv problem2.txt", is_table("файл CSV", "problem2.txt", "problem2.txt")},
      {"", "-o same --csv same", same_outputs("same", "same")},
      // The default picture's name.
      {"", "--csv trajectories.svg", same_outputs("trajectories.svg", "trajectories.svg")},
      {"", "--csv ./trajectories.svg -o trajectories.svg",
       same_outputs("trajectories.svg", "./trajectories.svg")},
      // By a symbolic link, a hard link, another spelling.
      {"ln -s problem3.txt link.svg", "-o link.svg",
       is_table("рисунок", "link.svg", "problem3.txt")},
      {"ln problem4.txt hard.csv", "--csv hard.csv",
       is_table("файл CSV", "hard.csv", "problem4.txt")},
      {"mkdir sub", "-o sub/../problem2.txt",
       is_table("рисунок", "sub/../problem2.txt", "problem2.txt")},
      {"ln -s . here", "-o here/problem1.txt",
       is_table("рисунок", "here/problem1.txt", "problem1.txt")},
      // A table of another run folder; a table that is missing keeps its name.
      {"mkdir run2 && cp problem*.txt run2/", "run2 . -o run2/problem3.txt",
       is_table("рисунок", "run2/problem3.txt", "run2/problem3.txt")},
      {"rm problem4.txt", "-o problem4.txt", is_table("рисунок", "problem4.txt", "problem4.txt")},
      // Two outputs that are one file: a link to a file not made yet, a hard
      // link, an old picture and its link.
      {"ln -s new.svg new.csv", "-o new.svg --csv new.csv", same_outputs("new.svg", "new.csv")},
      {"echo old >old.svg && ln old.svg old.csv", "-o old.svg --csv old.csv",
       same_outputs("old.svg", "old.csv")},
      {"echo old >trajectories.svg && ln -s trajectories.svg pic.csv", "--csv pic.csv",
       same_outputs("trajectories.svg", "pic.csv")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TearDown();
    SetUp();
    if (!c.setup.empty()) {
      ASSERT_EQ(std::system(("cd " + shell_word(work_.string()) + " && " + c.setup).c_str()), 0);
    }
    const Snapshot before = snapshot(work_);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(joined(changed(before, snapshot(work_))), "");
  }
}

// ---- Targets that fail, and targets that are no regular file --------------------

// A write that fails removes nothing but its own temporary file: a link
// stays a link, a device a device, the picture of the last run stays as it
// was; the message names the file with the reason.
// Too few file descriptors for every table of the CSV at once: rather than
// a CSV whose columns are left empty without a word, the CSV is named as not
// written, the picture is drawn, the status says that not all was done, and
// nothing is left behind.
TEST_F(PlotAttackTest, TooManyTablesToOpenAtOnceLeaveNoCsvOfEmptyColumns) {
  std::string dirs;
  for (int i = 0; i < 12; ++i) {
    const fs::path dir = work_ / ("run" + std::to_string(i));
    fs::create_directory(dir);
    copy_tables(kNormal, dir);
    dirs += " " + dir.filename().string();
  }
  const Snapshot before = snapshot(work_);
  const Outcome r = run("-o pic.svg --csv t.csv" + dirs, "ulimit -n 40");
  EXPECT_EQ(r.status, 2) << r.err;
  const std::string reason =
      "Ошибка: не удалось записать файл t.csv: открыто слишком много файлов.\n";
  ASSERT_GE(r.err.size(), reason.size()) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - reason.size()), reason);
  EXPECT_EQ(joined(changed(before, snapshot(work_))), "pic.svg\n");
  EXPECT_TRUE(parses_as_xml(work_ / "pic.svg"));
}

TEST_F(PlotAttackTest, AFailedWriteLeavesEverythingAsItWas) {
  struct Case {
    std::string setup;
    std::string args;
    std::string limit;  // the shell's, for the run
    int status;
    std::string file;                  // that could not be written
    std::string reason;                // why
    std::vector<std::string> changed;  // the entries that change: the new picture
    bool needs_permissions;            // a superuser writes anyway
  };
  const std::string full = "на диске не осталось места";
  // Access refused: the folder of the file, and what to do.
  // "{work}" stands for the folder the case runs in.
  const auto denied = [](const std::string& folder) {
    return "нет прав на запись: файл или папка {work}" + folder +
           " защищены от записи. Запустите программу в папке, куда можно писать, например в своей "
           "папке «Документы»";
  };
  const std::string read_only = "mkdir ro && cp problem*.txt trajectories.svg ro/ && chmod 555 ro";
  // A device node of the test's own, where one can be made and opened, else
  // a link to /dev/full.
  const std::string own_device =
      "{ mknod d c 1 7 && : >d; } 2>/dev/null || { rm -f d && ln -s /dev/full d; }";
  const Case cases[] = {
      {"ln -s /dev/full full.svg", "-o full.svg", "", 1, "full.svg", full, {}, false},
      {"ln -s /dev/full a.csv", "--csv a.csv", "", 2, "a.csv", full, {"trajectories.svg"}, false},
      {own_device, "-o d", "", 1, "d", full, {}, false},
      {"ln -s /dev/full f && ln -s f c.svg", "-o c.svg", "", 1, "c.svg", full, {}, false},
      // A file size limit (EFBIG) below the picture's size.
      {"", "", "ulimit -f 4", 1, "trajectories.svg", "файл слишком велик", {}, false},
      {"mkdir folder.svg", "-o folder.svg", "", 1, "folder.svg", "это папка", {}, false},
      {"", "-o no/pic.svg", "", 1, "no/pic.svg", "нет такого файла или папки", {}, false},
      {read_only, "ro -o ro/pic.svg", "", 1, "ro/pic.svg", denied("/ro"), {}, true},
      {read_only,
       "ro -o ro/trajectories.svg",
       "",
       1,
       "ro/trajectories.svg",
       denied("/ro"),
       {},
       true},
      {"chmod 444 trajectories.svg", "", "", 1, "trajectories.svg", denied(""), {}, true},
  };
  // A superuser writes anyway: the permission cases run as "nobody" then,
  // where setpriv can make the program one.
  const bool superuser = ::geteuid() == 0;
  // ... and where nobody may run the program from where it is built.
  const bool as_nobody =
      superuser && std::system("command -v setpriv >/dev/null") == 0 &&
      std::system(("setpriv --reuid=65534 --regid=65534 --clear-groups test -x " +
                   shell_word(TRAJECTORY_PLOT))
                      .c_str()) == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup + " | " + c.args);
    if (c.needs_permissions && superuser && !as_nobody) continue;
    TearDown();
    SetUp();
    runner_.clear();
    // The picture of an earlier run, a different one, to be kept.
    std::ofstream(work_ / "trajectories.svg", std::ios::binary) << "<svg>earlier</svg>\n";
    if (!c.setup.empty()) {
      ASSERT_EQ(std::system(("cd " + shell_word(work_.string()) + " && " + c.setup).c_str()), 0);
    }
    if (c.needs_permissions && superuser) {
      fs::permissions(root_, fs::perms(0755));
      ASSERT_EQ(std::system(("chown -R 65534 " + shell_word(work_.string())).c_str()), 0);
      runner_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const Snapshot before = snapshot(work_);
    const Outcome r = run(c.args, c.limit);
    EXPECT_EQ(r.status, c.status);
    std::string reason = c.reason;
    if (const auto at = reason.find("{work}"); at != std::string::npos) {
      reason.replace(at, 6, fs::canonical(work_).string());
    }
    EXPECT_EQ(r.err, "Ошибка: не удалось записать файл " + c.file + ": " + reason + ".\n");
    EXPECT_EQ(joined(changed(before, snapshot(work_))), joined(c.changed));
    if (!c.changed.empty()) {
      EXPECT_EQ(read_file(work_ / "trajectories.svg"), kPicture);
    }
    EXPECT_TRUE(is_kind("/dev/full", S_IFCHR));
  }
  runner_.clear();
  if (superuser && !as_nobody) {
    std::printf(
        "[ note ] a superuser without setpriv, or a build folder closed to nobody: the "
        "permission cases were not run\n");
  }

  // The reason of a failed write is that write's, not that of a table
  // missing before it.
  TearDown();
  SetUp();
  fs::remove(work_ / "problem4.txt");
  fs::create_symlink("/dev/full", work_ / "full.csv");
  const Outcome r = run("--csv full.csv");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "Ошибка: не удалось открыть файл problem4.txt: нет такого файла или папки.\n"
            "Ошибка: не удалось записать файл full.csv: на диске не осталось места.\n");
}

// A device, a pipe, a terminal's stream take the picture straight: nothing
// is created, renamed or removed.  A new picture replaces a file through
// its link (the link stays), with the file's permissions, and leaves a
// hard link of the old one (a copy kept) as it was.
TEST_F(PlotAttackTest, TargetsAreWrittenWhereTheyAreWithoutLosingWhatTheyAre) {
  Outcome r = run("-o /dev/null");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kSummaryLines + picture_written("/dev/null"));
  EXPECT_TRUE(is_kind("/dev/null", S_IFCHR));

  ASSERT_EQ(::mkfifo((work_ / "pic.fifo").c_str(), 0644), 0);
  r = run("-o pic.fifo", "cat pic.fifo >got.svg &");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(is_kind(work_ / "pic.fifo", S_IFIFO));
  EXPECT_EQ(read_file(work_ / "got.svg"), kPicture);

  fs::create_symlink("/proc/self/fd/1", work_ / "stdout.svg");
  r = run("-o stdout.svg", "", true);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kSummaryLines + kPicture + picture_written("stdout.svg"));
  EXPECT_TRUE(is_kind(work_ / "stdout.svg", S_IFLNK));

  fs::create_directory(work_ / "pictures");
  std::ofstream(work_ / "pictures" / "real.svg", std::ios::binary) << "old\n";
  fs::permissions(work_ / "pictures" / "real.svg", fs::perms(0640));
  fs::create_hard_link(work_ / "pictures" / "real.svg", work_ / "kept.svg");
  fs::create_symlink("pictures/real.svg", work_ / "link.svg");
  const Snapshot before = snapshot(work_);
  r = run("-o link.svg --csv link.svg.csv");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(joined(changed(before, snapshot(work_))), "link.svg.csv\npictures/real.svg\n");
  EXPECT_EQ(read_file(work_ / "pictures" / "real.svg"), kPicture);
  EXPECT_EQ(fs::status(work_ / "pictures" / "real.svg").permissions(), fs::perms(0640));
  EXPECT_EQ(read_file(work_ / "kept.svg"), "old\n");
  EXPECT_TRUE(is_kind(work_ / "link.svg", S_IFLNK));

  // A link to a file not made yet: the file is made where it points.
  fs::create_symlink("pictures/new.svg", work_ / "new-link.svg");
  r = run("-o new-link.svg");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(work_ / "pictures" / "new.svg"), kPicture);
  EXPECT_TRUE(is_kind(work_ / "new-link.svg", S_IFLNK));
}

// stdout a pipe that nobody reads: the summary is lost, but the picture and
// the CSV are written whole, stderr says what happened, and the status is
// not 0.
TEST_F(PlotAttackTest, AClosedConsoleStopsNeitherThePictureNorTheCsv) {
  ASSERT_EQ(run("-o good.svg --csv good.csv").status, 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);  // nobody reads
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  const std::string err_file = (root_ / "err").string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string script = "cd " + shell_word(work_.string()) + " && exec env LC_ALL=C.UTF-8 " +
                             shell_word(TRAJECTORY_PLOT) + " -o pic.svg --csv pic.csv";
  std::string shell = "/bin/sh";
  std::string dash_c = "-c";
  std::string script_copy = script;
  char* argv[] = {shell.data(), dash_c.data(), script_copy.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  int raw = 0;
  ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
  EXPECT_EQ(WEXITSTATUS(raw), 4);
  EXPECT_EQ(read_file(root_ / "err"),
            "Ошибка: не удалось вывести текст в стандартный вывод: канал закрыт с читающей "
            "стороны. Не всё, что сообщила программа, дошло до консоли.\n");
  EXPECT_EQ(read_file(work_ / "pic.svg"), kPicture);
  EXPECT_EQ(read_file(work_ / "pic.csv"), read_file(work_ / "good.csv"));
}

// ---- Tables of different runs ---------------------------------------------------

// The lines of a CSV, without their CR LF, split into fields.
std::vector<std::vector<std::string>> csv_lines(const std::string& csv) {
  std::vector<std::vector<std::string>> lines;
  std::size_t at = csv.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (at < csv.size()) {
    const std::size_t end = csv.find("\r\n", at);
    const std::string line = csv.substr(at, end - at);
    std::vector<std::string> fields;
    std::istringstream split(line + ";");
    for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
    lines.push_back(fields);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// A time of the tables ("0,01000") as a number.
double time_value(std::string text) {
  if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  return std::strtod(text.c_str(), nullptr);
}

// A table's rows as its numbers' texts.
std::vector<TableRow> rows_of(const fs::path& table) {
  std::vector<TableRow> rows;
  std::istringstream lines(cp1251::to_utf8(read_file(table)));
  std::string line;
  std::getline(lines, line);  // the title
  while (std::getline(lines, line)) {
    const std::size_t t = line.find("t=") + 2;
    const std::size_t open = line.find('(');
    const std::size_t comma = line.find(", ", open);
    rows.push_back({line.substr(t, line.find(' ', t) - t), line.substr(open + 1, comma - open - 1),
                    line.substr(comma + 2, line.size() - comma - 3)});
  }
  return rows;
}

// A table left by a run of another step among new ones: a warning names
// it, the deviation that cannot be computed says why, and the CSV puts
// each row on the line of its own time.
TEST_F(PlotAttackTest, TablesOfAnotherStepAreNamedAndAlignedByTime) {
  struct Case {
    std::string dir;  // the argument, "" for the current folder
    int old_problem;  // the table left from the run of dt 0,1
    std::string folder_words;
    std::string no_deviation;
  };
  const Case cases[] = {
      {"", 3, "в текущей папке", "(dt = 0,01 и 0,1 с)"},
      {"mixed", 2, "в папке mixed", "(dt = 0,1 и 0,01 с)"},
      {"", 4, "в текущей папке", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_problem);
    TearDown();
    SetUp();
    const fs::path dir = c.dir.empty() ? work_ : work_ / c.dir;
    make_tables(dir, "0,01");
    const std::string old_name(trajectory::problem(c.old_problem).file_name);
    fs::copy_file(kNormal / old_name, dir / old_name, fs::copy_options::overwrite_existing);
    const Outcome r = run((c.dir.empty() ? "" : c.dir + " ") + "-o pic.svg --csv t.csv");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "Предупреждение: " + c.folder_words + " не у всех таблиц один шаг по времени: у " +
                  old_name +
                  " (dt = 0,1 с) он не такой, как у остальных (dt = 0,01 с). Видимо, таблицы "
                  "остались от разных запусков trajectory; они нарисованы как есть, но "
                  "сравнивать их нельзя. Запустите trajectory в этой папке снова.\n");
    const std::string svg = read_file(work_ / "pic.svg");
    EXPECT_TRUE(parses_as_xml(work_ / "pic.svg"));
    if (c.no_deviation.empty()) {
      EXPECT_NE(r.out.find("наибольшее расстояние 0,1710 м"), std::string::npos) << r.out;
      EXPECT_NE(svg.find("id=\"deviation1\""), std::string::npos);
    } else {
      const std::string note =
          "Метод Верле против точного решения (задача 2 против задачи 3): не сравнить, у таблиц "
          "разный шаг по времени " +
          c.no_deviation;
      EXPECT_NE(r.out.find(note + ".\n"), std::string::npos) << r.out;
      EXPECT_NE(svg.find(">" + note + "</text>"), std::string::npos);
      EXPECT_EQ(svg.find("id=\"deviation"), std::string::npos);
    }

    // Every row of every table on the line of its time, in increasing
    // time, every time once; nothing else in the columns.
    const auto lines = csv_lines(read_file(work_ / "t.csv"));
    ASSERT_GT(lines.size(), 2u);
    std::map<std::string, std::size_t> line_of;  // time -> line
    for (std::size_t i = 1; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].size(), 9u) << i;
      EXPECT_TRUE(line_of.emplace(lines[i][0], i).second) << "twice: " << lines[i][0];
      if (i > 1) {
        EXPECT_LT(time_value(lines[i - 1][0]), time_value(lines[i][0])) << i;
      }
    }
    std::size_t fields = 0;
    for (const trajectory::Problem& p : trajectory::kProblems) {
      const std::size_t column = 2 * static_cast<std::size_t>(p.number) - 1;
      for (const TableRow& row : rows_of(dir / p.file_name)) {
        const auto at = line_of.find(row.t);
        ASSERT_NE(at, line_of.end()) << p.file_name << " t=" << row.t;
        EXPECT_EQ(lines[at->second][column], row.x) << p.file_name << " t=" << row.t;
        EXPECT_EQ(lines[at->second][column + 1], row.y) << p.file_name << " t=" << row.t;
        ++fields;
      }
    }
    std::size_t filled = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      for (std::size_t f = 1; f < 9; f += 2) filled += lines[i][f].empty() ? 0 : 1;
    }
    EXPECT_EQ(filled, fields);
  }
}

// ---- Names and numbers ----------------------------------------------------------

// Folder names of any bytes: on the console without a byte that acts on
// it (control bytes and what is no UTF-8 as \xNN, as a typed token is
// quoted), the same in the picture (which an XML parser reads) and in the
// CSV.
TEST_F(PlotAttackTest, FolderNamesOfAnyBytesAreShownSafely) {
  struct Case {
    std::string name;   // as the file system holds it
    std::string shown;  // on the console, in the picture and the CSV
    std::string in_svg;
    std::string in_csv;  // the first header field
  };
  const Case cases[] = {
      {"esc\x1B[31mred", "esc\\x1B[31mred", "esc\\x1B[31mred", "esc\\x1B[31mred: t, с"},
      {"tab\there\nline", "tab\\x09here\\x0Aline", "tab\\x09here\\x0Aline",
       "tab\\x09here\\x0Aline: t, с"},
      {"over\xC0\xAFlong", "over\\xC0\\xAFlong", "over\\xC0\\xAFlong", "over\\xC0\\xAFlong: t, с"},
      {"sur\xED\xA0\x80x", "sur\\xED\\xA0\\x80x", "sur\\xED\\xA0\\x80x",
       "sur\\xED\\xA0\\x80x: t, с"},
      {"bad\xFF\xFE", "bad\\xFF\\xFE", "bad\\xFF\\xFE", "bad\\xFF\\xFE: t, с"},
      {"c1\xC2\x9Bx", "c1?x", "c1?x", "c1?x: t, с"},
      {"nc\xEF\xBF\xBEx", "nc?x", "nc?x", "nc?x: t, с"},
      {"<&>\"'", "<&>\"'", "&lt;&amp;&gt;&quot;'", "\"<&>\"\"': t, с\""},
      {"Работа ж", "Работа ж", "Работа ж", "Работа ж: t, с"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const fs::path dir = work_ / c.name;
    fs::create_directory(dir);
    copy_tables(kNormal, dir);
    fs::remove(dir / "problem4.txt");
    const std::string word = shell_word(c.name);
    std::string args = word;
    args += " " + word + " -o h.svg --csv h.csv";
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2);
    const std::string missing = "Ошибка: не удалось открыть файл " + c.shown +
                                "/problem4.txt: нет такого файла или папки.\n";
    EXPECT_EQ(r.err, missing + missing);
    EXPECT_NE(r.out.find("Папка " + c.shown + ", dt = 0,1 с:\n"), std::string::npos) << r.out;
    EXPECT_TRUE(safe_for_terminal(r.out)) << r.out;
    EXPECT_TRUE(safe_for_terminal(r.err)) << r.err;
    EXPECT_TRUE(parses_as_xml(work_ / "h.svg"));
    const std::string svg = read_file(work_ / "h.svg");
    EXPECT_NE(svg.find(">Папка " + c.in_svg + ", dt = 0,1 с</text>"), std::string::npos);
    EXPECT_TRUE(safe_for_terminal(svg));
    const std::string csv = read_file(work_ / "h.csv");
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF" + c.in_csv + ";", 0), 0u) << csv.substr(0, 80);
    fs::remove_all(dir);
  }
}

// Tables of numbers of any size, and of none: the picture stays well formed
// (every coordinate a short number), an all-inf table is read as the table
// it is, a title alone is named as such.  A table that stops in the air
// with no cut, or whose time goes back, is drawn and named, and the status
// says that not every table is whole.
TEST_F(PlotAttackTest, NumbersOfAnySizeAndTablesWithoutNumbers) {
  struct Case {
    std::vector<TableRow> problem1;
    std::string summary1;  // problem 1's line of the summary
    std::string err;
    int status;
  };
  const std::string inf = "inf";
  std::vector<TableRow> all_inf(50, TableRow{inf, inf, inf});
  std::vector<TableRow> inf_positions;
  inf_positions.reserve(30);
  for (int i = 0; i < 30; ++i) inf_positions.push_back({fixed5(i * 0.1), "inf", "-inf"});
  const Case cases[] = {
      {{{"0,00000", "0,00000", "0,00000"},
        {"0,10000", fixed5(DBL_MAX), fixed5(DBL_MAX)},
        {"0,20000", fixed5(-DBL_MAX), fixed5(1e300)},
        {"0,30000", fixed5(1e-300), fixed5(-DBL_MAX)}},
       "Задача 1. Без сопротивления воздуха: таблица кончается в воздухе",
       "",
       2},
      {{{"0,00000", "0,00000", "0,00000"},
        {"0,10000", "1,00000", "0,90000"},
        {"0,20000", "2,00000", "1,60000"},
        {"0,10000", "3,00000", "2,10000"},
        {"0,40000", "4,00000", "2,40000"}},
       "Задача 1. Без сопротивления воздуха: таблица повреждена: после t = 0,200 с время идёт "
       "назад (t = 0,100 с), чего в таблицах trajectory не бывает; она нарисована до этого места: ",
       "",
       2},
      {all_inf,
       "Задача 1. Без сопротивления воздуха: уже строка старта не из чисел (inf или nan): "
       "рисовать нечего.\n",
       "", 0},
      {inf_positions,
       "Задача 1. Без сопротивления воздуха: уже строка старта не из чисел (inf или nan): "
       "рисовать нечего.\n",
       "", 0},
      {{},
       "",
       "Ошибка: в файле problem1.txt только заголовок таблицы, строк в нём нет. Запустите "
       "trajectory снова.\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary1.empty() ? c.err : c.summary1);
    std::ofstream(work_ / "problem1.txt", std::ios::binary) << table_bytes(1, c.problem1);
    const Outcome r = run("-o pic.svg");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (!c.summary1.empty()) {
      EXPECT_EQ(r.out.rfind(c.summary1, 0), 0u) << r.out;
    } else {
      EXPECT_EQ(r.out.find("Задача 1."), std::string::npos) << r.out;
    }
    EXPECT_TRUE(parses_as_xml(work_ / "pic.svg"));
    const std::string svg = read_file(work_ / "pic.svg");
    EXPECT_EQ(svg.find(" nan "), std::string::npos);  // no number of the summary either
    // Every coordinate: a number of a few digits.
    std::size_t checked = 0;
    for (const char* name : {" x=\"", " y=\"", " cx=\"", " cy=\"", " points=\""}) {
      for (std::size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
        const std::size_t begin = at + std::strlen(name);
        std::istringstream numbers(svg.substr(begin, svg.find('"', begin) - begin));
        for (std::string pair; numbers >> pair;) {
          std::istringstream parts(pair);
          for (std::string number; std::getline(parts, number, ',');) {
            EXPECT_TRUE(is_plain_number(number) && number.size() <= 12) << name << number;
            ++checked;
          }
        }
      }
    }
    EXPECT_GT(checked, 100u);
    // The other tables are drawn as ever: problem 2's curve, whole.
    EXPECT_NE(svg.find("id=\"curve1_2\""), std::string::npos);
  }
}

// ---- Runs of one throw and of several ------------------------------------------------

// The curves a picture draws, by their ids: "1_1 1_4 2_4".
std::string drawn_curves(const std::string& svg) {
  std::string ids;
  const std::string mark = "<g id=\"curve";
  for (std::size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
    const std::size_t from = at + mark.size();
    if (!ids.empty()) ids += ' ';
    ids += svg.substr(from, svg.find('"', from) - from);
  }
  return ids;
}

// Runs of different throws are drawn side by side, named by what differs,
// each table that is the same flight drawn once, and never given an order;
// runs of one throw at two steps get theirs.  --models draws the models
// named.
TEST_F(PlotAttackTest, RunsAreComparedOnlyWithinTheirThrow) {
  auto tables = [this](const std::string& dir, const std::string& answers) {
    fs::create_directories(work_ / dir);
    const std::string command = "cd " + shell_word((work_ / dir).string()) + " && echo " + answers +
                                " | " + shell_word(TRAJECTORY_PROGRAM) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  };
  tables("soft", "1 20 45 0,1 0,005 0,01");
  tables("hard", "1 20 45 0,1 0,02 0,005");
  tables("fine", "1 20 45 0,1 0,005 0,005");
  const std::string order = "Наблюдаемый порядок";
  {
    SCOPED_TRACE("two throws at two steps");
    const Outcome r = run("soft hard");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Папка soft, dt = 0,01 с, k2/m = 0,005 1/м:\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Папка hard, dt = 0,005 с, k2/m = 0,02 1/м:\n"), std::string::npos);
    EXPECT_EQ(r.out.find(order), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("самым мелким шагом"), std::string::npos);
    const std::string svg = read_file(work_ / "trajectories.svg");
    EXPECT_EQ(svg.find("id=\"convergence"), std::string::npos);
    // The drag-free and the exact tables are one flight; each Verlet table
    // is of its own step or drag.
    EXPECT_EQ(drawn_curves(svg), "1_1 1_2 1_3 1_4 2_2 2_4");
  }
  {
    SCOPED_TRACE("one throw at two steps, and a third throw");
    const Outcome r = run("soft hard fine");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(order + " метода Верле между dt = 0,01 и 0,005 с"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find(order), r.out.rfind(order));  // and only there
    const std::string svg = read_file(work_ / "trajectories.svg");
    EXPECT_NE(svg.find("id=\"convergence"), std::string::npos);
    EXPECT_EQ(drawn_curves(svg), "1_1 1_2 1_3 1_4 2_2 2_4 3_4");
  }
  {
    SCOPED_TRACE("the models chosen");
    const Outcome r = run("--models 4,1 soft hard");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(drawn_curves(read_file(work_ / "trajectories.svg")), "1_1 1_4 2_4");
    const Snapshot before = snapshot(work_);
    const Outcome refused = run("--models 1,5 soft");
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Ошибка: непонятный аргумент «1,5». Справка: trajectory-plot --help\n");
    EXPECT_EQ(joined(changed(before, snapshot(work_))), "");
  }
}

// ---- Runs that meet ----------------------------------------------------------------

// While a trajectory run writes the folder (here the test holds its lock as
// the run would), trajectory-plot waits, says so once, and then reads the
// whole run.
TEST_F(PlotAttackTest, APictureWaitsForTheRunThatWritesItsFolder) {
  const std::string waiting =
      "Ожидание: в папке, которую нужно прочитать, сейчас пишет таблицы trajectory…\n";
  const Outcome r = run("-o pic.svg", "flock -x . sleep 1 & sleep 0.3");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, waiting);
  EXPECT_EQ(r.out.find(waiting), std::string::npos);
  EXPECT_TRUE(parses_as_xml(work_ / "pic.svg"));
}

// ---- Names that are no files ------------------------------------------------------

// A pipe or a socket under a table's name is refused by that name at once,
// the reason in Russian, and the rest is drawn: nothing waits for a pipe's
// other end.
TEST_F(PlotAttackTest, APipeOrASocketAmongTheTablesIsRefusedAtOnce) {
  struct Case {
    const char* what;
    const char* table;
    const char* make;  // the shell's command that puts it there
    std::string reason;
  };
  const Case cases[] = {
      {"a pipe", "problem2.txt", "rm -f problem2.txt && mkfifo problem2.txt",
       "это канал (FIFO), а не обычный файл"},
      {"a socket", "problem3.txt",
       "rm -f problem3.txt && python3 -c 'import socket; "
       "socket.socket(socket.AF_UNIX).bind(\"problem3.txt\")'",
       "нет такого устройства или адреса: это сокет или канал, который никто не читает, а не "
       "обычный файл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copy_tables(kNormal, work_);
    const Outcome r = run("-o pic.svg", c.make);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("Ошибка: не удалось открыть файл " + std::string(c.table) + ": " +
                         c.reason + ".\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find(picture_written("pic.svg")), std::string::npos) << r.out;
    EXPECT_TRUE(parses_as_xml(work_ / "pic.svg"));
    EXPECT_FALSE(fs::is_regular_file(work_ / c.table));
    fs::remove(work_ / c.table);
  }
}

// ---- The command line -------------------------------------------------------------

TEST_F(PlotAttackTest, WhatFollowsHelpOrVersionIsWhatIsRefused) {
  struct Case {
    std::string args;
    std::string refused;
  };
  const Case cases[] = {
      {"--help extra", "extra"}, {"-h -o pic.svg", "-o"}, {"--version .", "."},
      {"-V --help", "--help"},   {". --help", "--help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Snapshot before = snapshot(work_);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Ошибка: непонятный аргумент «" + c.refused + "». Справка: trajectory-plot --help\n");
    EXPECT_EQ(joined(changed(before, snapshot(work_))), "");
  }
}

}  // namespace
