// The built program under the conditions users and their scripts create
// without meaning to: a console that goes away, a file size limit, closed
// standard streams, several runs in one folder at once, numbers that are
// none, pages of junk for input, signals and stops during the pause, a
// narrow terminal, a process limit that leaves no thread to start.  Each
// case checks what a user would see afterwards: the bytes of the files, the
// message, the status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "expected_console.h"
#include "input_checks.h"
#include "report.h"
#include "side_by_side.h"
#include "table_file.h"
#include "terminal_support.h"
#include "test_support.h"
#include "trajectory_problems.h"
#include "utf8.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using namespace std::chrono_literals;

const std::string kAskMass = "Введите массу тела в кг. \n";
const std::string kInvitation = "клавишу . . . ";
const std::string kWaiting =
    "Ожидание: в этой папке сейчас пишет таблицы другой запуск trajectory…\n";
const std::string kOutputLost = "Ошибка: не удалось вывести текст в стандартный вывод";
const std::string kInputEnded =
    "Ошибка: ввод закончился раньше, чем были введены все шесть чисел. Файлы с ответами не "
    "созданы; запустите программу снова и введите все шесть.\n";
const std::string kGivenUp =
    "Ошибка: ввод отклонён 20 раз подряд, а числа идут не с клавиатуры. Похоже, на вход подан не "
    "тот файл: проверьте его. Программа остановлена, файлы с ответами не созданы.\n";

// The README's example, whose tables are the fixture "normal".
const std::string kExample = "1 20 45 0,1 0,01 0,1\n";
// A launch along the ground: a warning first, tables of the launch row.
const std::string kAlongTheGround = "1 20 0 0,1 0,01 0,1\n";
const std::string kAlongTheGroundWarning =
    "Предупреждение: бросок не направлен вверх (вертикальная составляющая скорости не больше "
    "нуля): тело сразу оказывается на земле, и в каждой таблице будет только строка старта. "
    "Чтобы тело полетело, в следующий раз введите угол между 0 и 180 градусами и скорость больше "
    "нуля.\n";

using expected::all_solved;
using expected::complete_run;
using expected::done;
using expected::kExampleAccuracy;
using expected::kExampleProblem2Off;
using expected::kExampleProblem4Off;
using expected::kPause;
using expected::kPrompts;

std::string cannot_write(int n, const std::string& reason) {
  return "Ошибка: не удалось записать файл problem" + std::to_string(n) + ".txt: " + reason + ".\n";
}

// The four tables of a folder, in the problems' order; "" for one missing.
std::vector<std::string> tables_in(const fs::path& dir) {
  std::vector<std::string> tables;
  tables.reserve(trajectory::kProblemCount);
  for (const trajectory::Problem& p : trajectory::kProblems) {
    tables.push_back(fs::is_regular_file(dir / p.file_name) ? read_file(dir / p.file_name) : "");
  }
  return tables;
}

std::vector<std::string> fixture(const std::string& name) {
  return tables_in(fs::path(FIXTURE_DIR) / name);
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

struct Outcome {
  int status = -1;  // the exit status; -1 when a signal ended it, or nothing did
  int signal = 0;   // the signal that ended it
  std::string out, err;
};

Outcome outcome_of(int raw) {
  Outcome r;
  if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
  return r;
}

// Waits for the process up to `limit`, then kills it; its raw wait status,
// or -1 when it had to be killed.
int wait_for(pid_t pid, std::chrono::seconds limit = 120s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int raw = 0;
  while (waitpid(pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return -1;
    }
    std::this_thread::sleep_for(5ms);
  }
  return raw;
}

// The console encoding of every run here: UTF-8, whatever the test's own.
void set_utf8_locale() {
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
  setenv("LC_ALL", "C.UTF-8", 1);
}

class AttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::make_work_dir("program_attack_test_");
    work_ = root_ / "work";
    fs::create_directory(work_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void give_input(const std::string& input) const {
    std::ofstream(root_ / "in", std::ios::binary) << input;
    fs::remove(root_ / "out");
    fs::remove(root_ / "err");
  }

  [[nodiscard]] Outcome with_output(Outcome r) const {
    r.out = read_file(root_ / "out");
    r.err = read_file(root_ / "err");
    return r;
  }

  // Runs `command` with /bin/sh in work_, the numbers in $IN; the command
  // names the program $P and the files for its output $OUT and $ERR (and
  // $STATUS, for a status to keep).  The script's status is the outcome's.
  [[nodiscard]] Outcome shell(const std::string& input, const std::string& command) const {
    give_input(input);
    const fs::path script = root_ / "run.sh";
    std::ofstream(script) << "cd '" << work_.string() << "' || exit 126\n"
                          << "export LC_ALL=C.UTF-8; unset LC_CTYPE LANG\n"
                          << "P='" TRAJECTORY_PROGRAM "' IN='" << (root_ / "in").string()
                          << "' OUT='" << (root_ / "out").string() << "' ERR='"
                          << (root_ / "err").string() << "' STATUS='" << (root_ / "status").string()
                          << "'\n"
                          << command << "\n";
    const int raw = std::system(("timeout -s KILL 120 sh '" + script.string() + "'").c_str());
    Outcome r = outcome_of(raw);
    if (r.status > 128) {  // the shell's word for a signal (timeout's 137 too)
      r.signal = r.status - 128;
      r.status = -1;
    }
    return with_output(r);
  }

  // Starts the program itself in work_, its standard streams the files in,
  // out and err of root_, after `prepare` has run in the child (limits,
  // another user, other streams); a nonzero result of prepare ends the
  // child with that status instead.
  [[nodiscard]] pid_t start(const std::string& input,
                            const std::function<int()>& prepare = {}) const {
    give_input(input);
    const std::string in = (root_ / "in").string();
    const std::string out = (root_ / "out").string();
    const std::string err = (root_ / "err").string();
    const std::string dir = work_.string();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int streams[] = {open(in.c_str(), O_RDONLY),
                           open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666),
                           open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666)};
    for (int fd = 0; fd < 3; ++fd) {
      if (streams[fd] < 0 || dup2(streams[fd], fd) < 0) _exit(125);
      close(streams[fd]);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    set_utf8_locale();
    if (prepare) {
      if (const int code = prepare(); code != 0) _exit(code);
    }
    execl(TRAJECTORY_PROGRAM, TRAJECTORY_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }

  [[nodiscard]] Outcome finish(pid_t pid) const { return with_output(outcome_of(wait_for(pid))); }

  [[nodiscard]] Outcome spawn(const std::string& input,
                              const std::function<int()>& prepare = {}) const {
    return finish(start(input, prepare));
  }

  // The tables of `input` from a run in a folder of their own with nothing
  // in its way: what the run under attack must leave.
  std::vector<std::string> reference(const std::string& input, const std::string& name = "ref") {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    std::ofstream(root_ / (name + ".in"), std::ios::binary) << input;
    const std::string command = "cd '" + dir.string() + "' && '" TRAJECTORY_PROGRAM "' <'" +
                                (root_ / (name + ".in")).string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << input;
    return tables_in(dir);
  }

  fs::path root_, work_;
};

// ---- A console that goes away ----------------------------------------------

// The tables are finished whatever happens to the console, and the status
// says that not everything reached it: 4, or 2 when a table is incomplete
// too.  Where stderr still works it tells why.
TEST_F(AttackTest, AConsoleThatGoesAwayLeavesTheTablesWholeAndTheStatusSaysSo) {
  const std::string long_run = "1 20 45 0,1 0,01 0,00001\n";  // 70 MB of tables
  const std::string tables_whole =
      ". Не всё, что сообщила программа, дошло до консоли, но все таблицы записаны "
      "полностью.\n";
  const std::string not_all = ". Не всё, что сообщила программа, дошло до консоли.\n";
  struct Case {
    const char* what;
    std::string input;
    std::string setup;    // in the folder, before the run
    std::string command;  // the run; empty: stdout is a pipe whose reader has gone
    int status;
    std::optional<std::string> out;  // what the reader got, where it is kept
    std::string err;
    int missing = 0;  // the problem whose table cannot be written
  };
  const Case cases[] = {
      {"| head -c 20", long_run, "",
       "{ \"$P\" <\"$IN\" 2>\"$ERR\"; echo $? >\"$STATUS\"; } | head -c 20 >\"$OUT\"\n"
       "exit \"$(cat \"$STATUS\")\"",
       4, kPrompts.substr(0, 20), kOutputLost + ": канал закрыт с читающей стороны" + tables_whole},
      {"a pipe whose reader has gone before the first prompt", kExample, "", "", 4, std::nullopt,
       kExampleAccuracy + kOutputLost + ": канал закрыт с читающей стороны" + tables_whole},
      {"stdout on a full disk", kExample, "", "\"$P\" <\"$IN\" >/dev/full 2>\"$ERR\"", 4,
       std::nullopt,
       kExampleAccuracy + kOutputLost + ": на диске не осталось места" + tables_whole},
      {"stderr on a full disk, with a warning to give", kAlongTheGround, "",
       "\"$P\" <\"$IN\" >\"$OUT\" 2>/dev/full", 4, complete_run(), ""},
      {"stdout on a full disk, and a folder in the way of a table", kExample, "mkdir problem3.txt",
       "\"$P\" <\"$IN\" >/dev/full 2>\"$ERR\"", 2, std::nullopt,
       kExampleProblem2Off + "Ошибка: не удалось создать файл problem3.txt: это папка.\n" +
           kExampleProblem4Off + kOutputLost + ": на диске не осталось места" + not_all,
       3},
  };
  // A missing /dev/full would be made a file by the shell.
  ASSERT_TRUE(fs::is_character_file("/dev/full")) << "no full device to write to";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work_);
    fs::create_directory(work_);
    if (!c.setup.empty()) {
      ASSERT_EQ(std::system(("cd '" + work_.string() + "' && " + c.setup).c_str()), 0);
    }
    Outcome r;
    if (c.command.empty()) {
      r = spawn(c.input, [] {
        int ends[2];
        if (pipe(ends) != 0) return 125;
        close(ends[0]);  // no reader, ever
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        return 0;
      });
    } else {
      r = shell(c.input, c.command);
    }
    EXPECT_EQ(r.signal, 0) << "ended by a signal";
    EXPECT_EQ(r.status, c.status);
    if (c.out) {
      EXPECT_EQ(r.out, *c.out);
    }
    EXPECT_EQ(r.err, c.err);
    const std::vector<std::string> expected = reference(c.input);
    const std::vector<std::string> tables = tables_in(work_);
    for (std::size_t i = 0; i < tables.size(); ++i) {
      if (static_cast<int>(i) + 1 == c.missing) continue;
      EXPECT_TRUE(tables[i] == expected[i]) << "problem " << i + 1 << " is not whole";
    }
    fs::remove_all(root_ / "ref");
  }
}

TEST_F(AttackTest, HelpThatCannotBeShownEndsWithTheConsolesStatus) {
  ASSERT_TRUE(fs::is_character_file("/dev/full")) << "no full device to write to";
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const Outcome r = shell("", "\"$P\" " + std::string(option) + " >/dev/full 2>\"$ERR\"");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, kOutputLost +
                         ": на диске не осталось места. Не всё, что сообщила "
                         "программа, дошло до консоли.\n");
    EXPECT_TRUE(fs::is_empty(work_));
  }
  // The help names the status.
  const Outcome help = shell("", "\"$P\" --help >\"$OUT\"");
  EXPECT_NE(help.out.find("\n  4  таблицы полные, но не всё сказанное дошло до консоли"),
            std::string::npos)
      << help.out;
}

// ---- The file size limit ------------------------------------------------------

// A table past the limit (ulimit -f) is a write failure like any other:
// named, with the reason, status 2, and no part of it left to pass for the
// table; the earlier run's tables are replaced, those that fit whole.
TEST_F(AttackTest, AFileSizeLimitIsReportedAndLeavesNoFragment) {
  const std::string input = "1 20 45 0,1 0,01 0,001\n";  // tables of 168 to 181 kB
  const std::string too_big = "файл слишком велик";
  struct Case {
    const char* what;
    int blocks;              // of 512 bytes, as the shell's ulimit -f counts
    std::vector<bool> fits;  // by problem
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"a limit that only problem 4 fits",
       332,
       {false, false, false, true},
       kPrompts + done(4) + kPause,
       cannot_write(1, too_big) + cannot_write(2, too_big) + cannot_write(3, too_big)},
      {"a limit smaller than a title",
       0,
       {false, false, false, false},
       kPrompts + kPause,
       cannot_write(1, too_big) + cannot_write(2, too_big) + cannot_write(3, too_big) +
           cannot_write(4, too_big)},
  };
  const std::vector<std::string> whole = reference(input);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The complete tables of an earlier run.
    for (const trajectory::Problem& p : trajectory::kProblems) {
      fs::copy_file(root_ / "ref" / p.file_name, work_ / p.file_name,
                    fs::copy_options::overwrite_existing);
    }
    // The limit binds the program alone: its console goes through pipes
    // to files that the limit does not bind.
    const Outcome r = shell(input,
                            "rm -f \"$OUT.pipe\" \"$ERR.pipe\" && mkfifo \"$OUT.pipe\" "
                            "\"$ERR.pipe\" || exit 125\n"
                            "cat \"$OUT.pipe\" >\"$OUT\" & cat \"$ERR.pipe\" >\"$ERR\" &\n"
                            "(ulimit -f " +
                                std::to_string(c.blocks) +
                                " && exec \"$P\" <\"$IN\" >\"$OUT.pipe\" 2>\"$ERR.pipe\")\n"
                                "status=$?\nwait\nexit $status");
    EXPECT_EQ(r.signal, 0) << "ended by a signal";
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    const std::vector<std::string> tables = tables_in(work_);
    for (std::size_t i = 0; i < tables.size(); ++i) {
      SCOPED_TRACE("problem " + std::to_string(i + 1));
      EXPECT_TRUE(fs::is_regular_file(work_ / trajectory::kProblems[i].file_name));
      EXPECT_TRUE(tables[i] == (c.fits[i] ? whole[i] : "")) << tables[i].size() << " bytes";
    }
  }
}

// The same below the program, for a table of many blocks, whether its rows
// are formatted in turn or by the workers: the write that fails is named,
// and the file is left empty.
TEST_F(AttackTest, AFileSizeLimitEmptiesATableOfManyBlocksWhicheverThreadWrites) {
  const fs::path path = work_ / "table.txt";
  constexpr rlim_t kLimit = 1'500'000;  // within the third of the blocks that overlap
  for (const bool overlapped : {false, true}) {
    SCOPED_TRACE(overlapped ? "by the workers" : "in turn");
    fs::remove_all(path);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The limit binds the child alone; a write past it fails with EFBIG.
      (void)std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{kLimit, kLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
      flow::Workers workers(2);
      table::FileOptions options;
      if (overlapped) options.workers = &workers;
      table::TableFile file(path.string(), "title\n", options);
      for (int n = 0; n < 100000 && file.row(n, n * 1.5, 2.5); ++n) {
      }
      const table::Outcome outcome = file.close();
      const bool named = outcome.ending == table::Ending::kFailed &&
                         outcome.failed == table::Operation::kWrite &&
                         outcome.error_number == EFBIG;
      _exit(named ? (fs::file_size(path) == 0 ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_NE(WEXITSTATUS(status), 1) << "the failure is not named as a write's, EFBIG";
    EXPECT_NE(WEXITSTATUS(status), 2) << "a part of the table is left in the file";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// A file slower than the formatting, a pipe read slowly: the points wait
// for a block to be written before they fill it again, and the reader gets
// the table's bytes as they are written in turn.
TEST_F(AttackTest, ASlowFileGetsEveryBlockWholeThroughTheWorkers) {
  const fs::path path = work_ / "table.txt";
  const auto write_table = [&path](const table::FileOptions& options) {
    table::TableFile file(path.string(), "title\n", options);
    for (int n = 0; n < 60000 && file.row(n, n * 1.5, 2.5); ++n) {
    }
    return file.close();
  };
  (void)write_table({});
  const std::string in_turn = read_file(path);
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Read from before the table is written (no one would read it else),
  // and held open for writing until it is, so that the reader waits for it.
  const int pipe = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  const int held = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(held, 0);
  ASSERT_EQ(fcntl(pipe, F_SETFL, fcntl(pipe, F_GETFL) & ~O_NONBLOCK), 0);
  std::string got;
  std::jthread reader([pipe, &got] {
    char chunk[4096];
    ssize_t n = 0;
    for (int i = 1; (n = read(pipe, chunk, sizeof chunk)) > 0; ++i) {
      got.append(chunk, static_cast<std::size_t>(n));
      if (i % 16 == 0) std::this_thread::sleep_for(1ms);
    }
    close(pipe);
  });
  flow::Workers workers(3);
  table::FileOptions options;
  options.workers = &workers;
  const table::Outcome outcome = write_table(options);
  close(held);
  reader.join();
  EXPECT_EQ(outcome.ending, table::Ending::kComplete);
  EXPECT_GT(in_turn.size(), std::size_t{2} << 20) << "the table is to fill several blocks";
  EXPECT_TRUE(got == in_turn) << got.size() << " bytes of " << in_turn.size();
}

// ---- Closed standard streams -----------------------------------------------------

// A standard stream closed by the caller is the null device: no console text
// ever lands in a table, which would otherwise take its number.
TEST_F(AttackTest, ClosedStandardStreamsNeverPutConsoleTextIntoATable) {
  struct Case {
    const char* closed;  // the shell's redirection
    std::string input;
    int status;
    std::optional<std::string> fixture;  // none: no table may be made
    std::optional<std::string> out;      // where stdout is kept
    std::optional<std::string> err;
  };
  const Case cases[] = {
      {">&-", kExample, 0, "normal", std::nullopt, kExampleAccuracy},
      {">&-", kAlongTheGround, 0, "launch_only", std::nullopt, kAlongTheGroundWarning},
      {"2>&-", kAlongTheGround, 0, "launch_only", complete_run(), std::nullopt},
      {">&- 2>&-", kAlongTheGround, 0, "launch_only", std::nullopt, std::nullopt},
      {"<&-", kExample, 1, std::nullopt, kAskMass, kInputEnded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.closed) + " " + c.input);
    fs::remove_all(work_);
    fs::create_directory(work_);
    const Outcome r =
        shell(c.input, "\"$P\" <\"$IN\" >\"$OUT\" 2>\"$ERR\" " + std::string(c.closed));
    EXPECT_EQ(r.status, c.status);
    if (c.out) {
      EXPECT_EQ(r.out, *c.out);
    }
    if (c.err) {
      EXPECT_EQ(r.err, *c.err);
    }
    if (c.fixture) {
      const std::vector<std::string> expected = fixture(*c.fixture);
      const std::vector<std::string> tables = tables_in(work_);
      for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i], expected[i]) << "problem " << i + 1;
      }
    } else {
      EXPECT_TRUE(fs::is_empty(work_));
    }
  }
}

// ---- Runs in one folder at once ---------------------------------------------------

// A run that finds another writing in its folder says so once and waits;
// it makes no table until the folder is free.
TEST_F(AttackTest, ARunWaitsForTheFolderAndSaysSoOnce) {
  const int folder = open(work_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(flock(folder, LOCK_EX | LOCK_NB), 0);  // as another run holds it
  const pid_t pid = start(kExample);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (read_file(root_ / "err").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(read_file(root_ / "err"), kWaiting);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(fs::is_empty(work_)) << "a table was made while the folder was held";
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "did not wait";
  close(folder);  // the other run is done
  const Outcome r = finish(pid);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, complete_run());
  EXPECT_EQ(r.err, kWaiting + kExampleAccuracy);
  EXPECT_EQ(tables_in(work_), fixture("normal"));
}

// Six runs with different numbers started at once in one folder: each says
// its tables are solved, and the folder ends with the four tables of one of
// them, never a mixture.
TEST_F(AttackTest, RunsStartedTogetherInOneFolderNeverMixTheirTables) {
  constexpr int kRuns = 6;
  std::vector<std::vector<std::string>> expected;
  std::string command;
  for (int i = 0; i < kRuns; ++i) {
    const std::string input = "1 " + std::to_string(10 + i) + " 45 0,1 0,01 0,00003\n";
    expected.push_back(reference(input, "ref" + std::to_string(i)));
    const std::string in = (root_ / ("ref" + std::to_string(i) + ".in")).string();
    const std::string base = (root_ / ("run" + std::to_string(i))).string();
    command += "(\"$P\" <'" + in + "' >'";
    command += base + ".out' 2>'";
    command += base + ".err'; echo $? >'";
    command += base + ".status') &\n";
  }
  command += "wait";
  const Outcome r = shell("", command);
  ASSERT_EQ(r.status, 0);
  std::size_t waited = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const std::string base = (root_ / ("run" + std::to_string(i))).string();
    EXPECT_EQ(read_file(base + ".status"), "0\n");
    EXPECT_EQ(read_file(base + ".out"), complete_run());
    const std::string err = read_file(base + ".err");
    EXPECT_TRUE(err.empty() || err == kWaiting) << err;
    waited += count_of(err, kWaiting);
  }
  EXPECT_GT(waited, 0U) << "the runs did not meet: nothing was tried";
  const std::vector<std::string> tables = tables_in(work_);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), tables), 1)
      << "the folder's tables are not those of one run";
}

// Runs in a folder that may be written but not read (mode 0300), where the
// folder itself cannot be locked: its tables are, in their order, and the
// runs still write one after another, never a mixture, with no word of a
// missing lock.  A superuser reads any folder, so the runs are nobody's.
TEST_F(AttackTest, RunsInAFolderThatCannotBeReadStillNeverMixTheirTables) {
  const bool as_nobody =
      std::system("setpriv --reuid=65534 --regid=65534 --clear-groups test -x '" TRAJECTORY_PROGRAM
                  "'") == 0;
  if (getuid() == 0 && !as_nobody) GTEST_SKIP() << "no setpriv, or the program closed to nobody";
  const std::string runner =
      getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  constexpr int kRuns = 4;
  std::vector<std::vector<std::string>> expected;
  std::string command;
  for (int i = 0; i < kRuns; ++i) {
    const std::string input = "1 " + std::to_string(10 + i) + " 45 0,1 0,01 0,00003\n";
    expected.push_back(reference(input, "ref" + std::to_string(i)));
    const std::string in = (root_ / ("ref" + std::to_string(i) + ".in")).string();
    const std::string base = (root_ / ("run" + std::to_string(i))).string();
    command += "(";
    command += runner;
    command += "\"$P\" <'" + in;
    command += "' >'" + base;
    command += ".out' 2>'" + base;
    command += ".err'; echo $? >'" + base;
    command += ".status') &\n";
  }
  command += "wait";
  if (getuid() == 0) {
    ASSERT_EQ(chown(work_.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(work_.c_str(), 0300), 0);
  const Outcome r = shell("", command);
  ASSERT_EQ(chmod(work_.c_str(), 0700), 0);
  ASSERT_EQ(r.status, 0);
  std::size_t waited = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const std::string base = (root_ / ("run" + std::to_string(i))).string();
    EXPECT_EQ(read_file(base + ".status"), "0\n");
    EXPECT_EQ(read_file(base + ".out"), complete_run());
    const std::string err = read_file(base + ".err");
    EXPECT_TRUE(err.empty() || err == kWaiting) << err;
    waited += count_of(err, kWaiting);
  }
  EXPECT_GT(waited, 0U) << "the runs did not meet: nothing was tried";
  EXPECT_EQ(std::count(expected.begin(), expected.end(), tables_in(work_)), 1)
      << "the folder's tables are not those of one run";
}

// ---- Names that are no files ------------------------------------------------

// A pipe that no one reads or a socket under a table's name is refused by
// that name at once, the reason in Russian: nothing waits for a pipe's
// other end with the folder's lock held, the name keeps what it is, the
// other tables are written, and the status says a table is missing.
TEST_F(AttackTest, APipeThatNoOneReadsOrASocketAmongTheTablesIsRefusedAtOnce) {
  const std::string no_reader =
      "нет такого устройства или адреса: это сокет или канал, который никто не читает, а не "
      "обычный файл";
  struct Case {
    const char* what;
    std::size_t table;  // its index among the problems
    std::function<bool(const fs::path&)> make;
    std::function<bool(const fs::path&)> still;  // the name is what it was
    std::string reason;
  };
  const Case cases[] = {
      {"a pipe", 1, [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; },
       [](const fs::path& p) { return fs::is_fifo(p); }, no_reader},
      {"a socket", 2,
       [](const fs::path& p) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
         const bool bound =
             s >= 0 && bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         if (s >= 0) close(s);
         return bound;
       },
       [](const fs::path& p) { return fs::is_socket(p); }, no_reader},
  };
  const std::vector<std::string> normal = fixture("normal");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work_);
    fs::create_directory(work_);
    const fs::path name = work_ / trajectory::kProblems[c.table].file_name;
    ASSERT_TRUE(c.make(name));
    const Outcome r = with_output(outcome_of(wait_for(start(kExample), 30s)));
    EXPECT_EQ(r.signal, 0) << "waited for the name's other end";
    EXPECT_EQ(r.status, 2);
    const std::string refusal = "Ошибка: не удалось создать файл " +
                                std::string(trajectory::kProblems[c.table].file_name) + ": " +
                                c.reason + ".\n";
    EXPECT_NE(r.err.find(refusal), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Задача " + std::to_string(c.table + 1) + " решена"), std::string::npos);
    EXPECT_TRUE(c.still(name));
    for (std::size_t i = 0; i < normal.size(); ++i) {
      if (i == c.table) continue;
      EXPECT_EQ(read_file(work_ / trajectory::kProblems[i].file_name), normal[i]) << i;
    }
  }
}

// ---- Numbers that are none -------------------------------------------------------

// "nan" is never a quantity: it is refused and asked again, whichever of the
// six questions it answers, like a zero mass.
TEST_F(AttackTest, NanIsRefusedAndAskedAgain) {
  const char* const tokens[] = {"nan", "NaN", "-nan", "NAN", "+nan", "Nan"};
  std::vector<std::string> prompts;
  std::size_t from = 0;
  for (std::size_t end = kPrompts.find('\n'); end != std::string::npos;
       from = end + 1, end = kPrompts.find('\n', from)) {
    prompts.push_back(kPrompts.substr(from, end + 1 - from));
  }
  const std::vector<std::string> numbers = {"1", "20", "45", "0,1", "0,01", "0,1"};
  // What each question asks, and an answer with its unit, as the refusal says them.
  const std::vector<std::string> about = {"масса тела",
                                          "скорость броска",
                                          "угол броска",
                                          "коэффициент линейного сопротивления",
                                          "коэффициент квадратичного сопротивления",
                                          "шаг по времени dt"};
  const std::vector<std::string> example = {"1,5 кг",   "20 м/с",    "45°",
                                            "0,1 кг/с", "0,01 кг/м", "0,01 с"};
  for (std::size_t question = 0; question < numbers.size(); ++question) {
    const std::string token = tokens[question];
    SCOPED_TRACE(token + " for question " + std::to_string(question + 1));
    std::string input;
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      out += prompts[i];
      if (i == question) {
        input += token + "\n";
        out += prompts[i];
      }
      input += numbers[i] + "\n";
    }
    fs::remove_all(work_);
    fs::create_directory(work_);
    const Outcome r = spawn(input);
    EXPECT_EQ(r.status, 0);
    out += all_solved();
    out += kPause;
    EXPECT_EQ(r.out, out);
    const std::string refusal = "Ошибка (" + about[question] + "): «" + token +
                                "» — «не число» (NaN), а не значение величины: таблицы с ним не "
                                "имели бы смысла. Введите число, например 12,5 или 12.5, можно с "
                                "единицей измерения: " +
                                example[question] + ".\n";
    EXPECT_EQ(r.err, refusal + kExampleAccuracy);
    EXPECT_EQ(tables_in(work_), fixture("normal"));
  }
}

// Nor is an infinity, typed as one or as a number beyond the largest double:
// refused and asked again, whichever question it answers.
TEST_F(AttackTest, InfinityIsRefusedAndAskedAgain) {
  const char* const tokens[] = {"inf", "-inf", "INFINITY", "1e400", "-1e999", "+Inf"};
  std::vector<std::string> prompts;
  std::size_t from = 0;
  for (std::size_t end = kPrompts.find('\n'); end != std::string::npos;
       from = end + 1, end = kPrompts.find('\n', from)) {
    prompts.push_back(kPrompts.substr(from, end + 1 - from));
  }
  const std::vector<std::string> numbers = {"1", "20", "45", "0,1", "0,01", "0,1"};
  const std::vector<std::string> about = {"масса тела",
                                          "скорость броска",
                                          "угол броска",
                                          "коэффициент линейного сопротивления",
                                          "коэффициент квадратичного сопротивления",
                                          "шаг по времени dt"};
  const std::vector<std::string> example = {"1,5 кг",   "20 м/с",    "45°",
                                            "0,1 кг/с", "0,01 кг/м", "0,01 с"};
  for (std::size_t question = 0; question < numbers.size(); ++question) {
    const std::string token = tokens[question];
    SCOPED_TRACE(token + " for question " + std::to_string(question + 1));
    std::string input;
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      out += prompts[i];
      if (i == question) {
        input += token + "\n";
        out += prompts[i];
      }
      input += numbers[i] + "\n";
    }
    fs::remove_all(work_);
    fs::create_directory(work_);
    const Outcome r = spawn(input);
    EXPECT_EQ(r.status, 0);
    out += all_solved();
    out += kPause;
    EXPECT_EQ(r.out, out);
    const std::string refusal =
        "Ошибка (" + about[question] + "): «" + token +
        "» — бесконечность (больше любого числа, с которым можно считать), а не значение "
        "величины: таблицы с ним не имели бы смысла. Введите число, например 12,5 или 12.5, "
        "можно с единицей измерения: " +
        example[question] + ".\n";
    EXPECT_EQ(r.err, refusal + kExampleAccuracy);
    EXPECT_EQ(tables_in(work_), fixture("normal"));
  }
}

// No warning advises a step the program would refuse, or one that would not
// do: where no step helps, it says so.
TEST_F(AttackTest, NoWarningAdvisesAStepThatWouldNotDo) {
  struct Case {
    std::string input;
    std::string err;
  };
  const Case cases[] = {
      {"1 1e-320 45 0 0 0,1\n",
       "Предупреждение: шаг dt = 0,1 с велик для полёта: в таблице задачи 1 будет всего 1 строка "
       "(полёт без сопротивления воздуха длится 1,44e-321 с), и уменьшением шага dt этого не "
       "исправить.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Outcome r = spawn(c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, complete_run());
    EXPECT_EQ(r.err, c.err);
  }
  // Every step that is advised is one the dialogue takes and that silences
  // its warning, over inputs up to the extremes.
  const double inf = std::numeric_limits<double>::infinity();
  const double angle = 45.0 / 180 * 3.141592653589793;
  for (const double speed : {1e-320, 1e-300, 1e-10, 20.0, 1e150, 1e300, inf}) {
    for (const double k : {0.01, 1e300, inf}) {
      for (const double mass : {1e-320, 1.0}) {
        const trajectory::Inputs in{mass, speed, angle, k, k, 0.1};
        for (const trajectory::Warning& w : trajectory::check_inputs(in)) {
          const std::string text = report::warning(w);
          SCOPED_TRACE(text);
          EXPECT_EQ(text.find("не больше 0 с"), std::string::npos);
          EXPECT_EQ(text.find("не больше -"), std::string::npos);
          const bool advises = text.find("возьмите dt не больше") != std::string::npos;
          if (w.concern == trajectory::Concern::kFewRows) {
            EXPECT_EQ(advises, w.better_dt > 0);
            EXPECT_TRUE(w.better_dt == 0 || (w.better_dt > 0 && w.better_dt < inf));
          }
        }
      }
    }
  }
}

// ---- Junk for input ------------------------------------------------------------

// Input that no one types and that is refused twenty times in a row is the
// wrong file: the program stops with the input's status and one message,
// after a bounded page of refusals, and touches no file.  Nineteen in a row
// before each number are still answered.
TEST_F(AttackTest, JunkThatNoOneTypesIsGivenUpOnQuickly) {
  std::mt19937 random(20261222);
  std::string bytes(10 << 20, '\0');
  for (char& b : bytes) b = static_cast<char>(random() % 256);
  std::string words;
  while (words.size() < (10U << 20)) words += "abc ";
  std::string nans;
  for (int i = 0; i < 100000; ++i) nans += "nan\n";
  std::string zeros;
  for (int i = 0; i < 100000; ++i) zeros += "0 ";
  std::string long_tokens;
  for (int i = 0; i < 100; ++i) long_tokens += std::string(5000, '7') + " ";
  struct Case {
    const char* what;
    std::string input;
  };
  const Case cases[] = {
      {"10 MB of random bytes", bytes},   {"10 MB of words", words},
      {"nan again and again", nans},      {"a zero mass again and again", zeros},
      {"tokens over 4 KiB", long_tokens},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work_);
    fs::create_directory(work_);
    std::ofstream(work_ / "problem1.txt") << "old";
    const auto started = std::chrono::steady_clock::now();
    const Outcome r = spawn(c.input);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    EXPECT_EQ(r.status, 1);
    std::string prompts;
    for (int i = 0; i < 20; ++i) prompts += kAskMass;
    EXPECT_EQ(r.out, prompts);
    EXPECT_LT(r.err.size(), 16384U);
    EXPECT_EQ(count_of(r.err, "Ошибка"), 21U);
    ASSERT_GE(r.err.size(), kGivenUp.size());
    EXPECT_EQ(r.err.substr(r.err.size() - kGivenUp.size()), kGivenUp);
    EXPECT_EQ(read_file(work_ / "problem1.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), 1);
  }

  std::string patient;
  for (const char* number : {"1", "20", "45", "0,1", "0,01", "0,1"}) {
    for (int i = 0; i < 19; ++i) patient += "x" + std::to_string(i) + " ";
    patient += std::string(number) + "\n";
  }
  fs::remove_all(work_);
  fs::create_directory(work_);
  const Outcome r = spawn(patient);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.err, "Ошибка"), 6U * 19U);
  EXPECT_EQ(tables_in(work_), fixture("normal"));
}

// ---- The terminal ------------------------------------------------------------

// The program on a pseudo-terminal (terminal_support.h), of the given size
// if any.
struct OnTerminal : test_support::OnTerminal {
  OnTerminal(const fs::path& dir, const std::string& typed, const winsize* size = nullptr)
      : test_support::OnTerminal(TRAJECTORY_PROGRAM, dir, typed, {.size = size}) {}
};

constexpr tcflag_t kCooked = ICANON | ECHO | ISIG;

// Every signal whose default action ends the program, sent during the
// pause, ends it as it would have, the terminal given back its modes.  The
// two that the program ignores from its start (a reader gone, the file size
// limit) leave the pause waiting for its key, and the key ends it as usual.
TEST_F(AttackTest, EverySignalThatEndsThePauseLeavesTheTerminalAsItWas) {
  struct Case {
    int signal_number;
    bool ends;
  };
  const Case cases[] = {
      {SIGINT, true},  {SIGTERM, true}, {SIGHUP, true},   {SIGQUIT, true},
      {SIGUSR1, true}, {SIGUSR2, true}, {SIGALRM, true},  {SIGVTALRM, true},
      {SIGPROF, true}, {SIGXCPU, true}, {SIGPIPE, false}, {SIGXFSZ, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal_number);
    OnTerminal program(work_, kExample);
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.show_until(kInvitation)) << program.shown;
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(program.modes() & (ICANON | ECHO), 0U);
    ASSERT_EQ(kill(program.pid, c.signal_number), 0);
    if (!c.ends) {
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(waitpid(program.pid, nullptr, WNOHANG), 0) << "the signal ended the pause";
      EXPECT_EQ(program.modes() & (ICANON | ECHO), 0U) << "the pause gave up its mode";
      program.type("x");
    }
    const int raw = wait_for(program.pid, 20s);
    program.pid = -1;
    if (c.ends) {
      EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == c.signal_number) << raw;
    } else {
      EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    }
    EXPECT_EQ(program.modes(), kCooked);
    EXPECT_EQ(tables_in(work_), fixture("normal"));
  }
}

// The program under a shell's job control on a pseudo-terminal: a tiny shell
// of the test's own puts it in a process group of its own in the
// foreground, and, as shells do, takes the terminal back when the program
// stops and gives it to it again on "fg".  Shells set the terminal their own
// way while they have it, as this one does when asked to.
class UnderJobControl {
 public:
  UnderJobControl(const fs::path& dir, const std::string& typed, bool shell_sets_cooked) {
    if (pipe(to_test_) != 0 || pipe(to_shell_) != 0) return;
    shell_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (shell_ == 0) run_shell(dir, shell_sets_cooked);
    close(to_test_[1]);
    close(to_shell_[0]);
    if (shell_ < 0) return;
    if (!receive(&program_, sizeof program_)) program_ = -1;
    (void)!write(terminal_, typed.data(), typed.size());
  }
  UnderJobControl(const UnderJobControl&) = delete;
  UnderJobControl& operator=(const UnderJobControl&) = delete;
  ~UnderJobControl() {
    if (program_ > 0) kill(program_, SIGKILL);
    if (shell_ > 0) {
      kill(shell_, SIGKILL);
      waitpid(shell_, nullptr, 0);
    }
    for (const int fd : {terminal_, to_test_[0], to_shell_[1]}) {
      if (fd >= 0) close(fd);
    }
  }

  [[nodiscard]] pid_t program() const { return program_; }

  // What the shell says: 'S' when the program stopped, 'E' and its raw
  // status when it ended.
  bool receive(void* bytes, std::size_t size) const {
    pollfd ready{to_test_[0], POLLIN, 0};
    if (poll(&ready, 1, 20000) <= 0) return false;
    return read(to_test_[0], bytes, size) == static_cast<ssize_t>(size);
  }
  void fg() const { (void)!write(to_shell_[1], "C", 1); }

  bool show_until(const std::string& text, std::chrono::milliseconds limit = 20s) {
    return test_support::read_until(terminal_, shown_, text, limit);
  }
  [[nodiscard]] const std::string& shown() const { return shown_; }
  void type(const std::string& keys) const { (void)!write(terminal_, keys.data(), keys.size()); }
  [[nodiscard]] tcflag_t modes() const {
    termios now{};
    if (tcgetattr(terminal_, &now) != 0) return 0;
    return now.c_lflag & (ICANON | ECHO | ISIG);
  }

 private:
  [[noreturn]] void run_shell(const fs::path& dir, bool shell_sets_cooked) const {
    close(to_test_[0]);
    close(to_shell_[1]);
    (void)signal(SIGTTOU, SIG_IGN);  // a shell sets the foreground from the background
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      (void)tcsetpgrp(STDIN_FILENO, getpid());
      (void)signal(SIGTTOU, SIG_DFL);
      if (chdir(dir.c_str()) != 0) _exit(126);
      set_utf8_locale();
      execl(TRAJECTORY_PROGRAM, TRAJECTORY_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(program, program);
    (void)tcsetpgrp(STDIN_FILENO, program);
    (void)!write(to_test_[1], &program, sizeof program);
    for (;;) {
      int raw = 0;
      if (waitpid(program, &raw, WUNTRACED) != program) _exit(1);
      if (WIFSTOPPED(raw)) {
        (void)tcsetpgrp(STDIN_FILENO, getpgrp());
        if (shell_sets_cooked) {
          termios own{};
          (void)tcgetattr(STDIN_FILENO, &own);
          own.c_lflag |= ICANON | ECHO | ISIG;
          (void)tcsetattr(STDIN_FILENO, TCSANOW, &own);
        }
        (void)!write(to_test_[1], "S", 1);
        char go = 0;
        if (read(to_shell_[0], &go, 1) != 1) _exit(1);
        (void)tcsetpgrp(STDIN_FILENO, program);
        kill(-program, SIGCONT);
        continue;
      }
      (void)!write(to_test_[1], "E", 1);
      (void)!write(to_test_[1], &raw, sizeof raw);
      _exit(0);
    }
  }

  pid_t shell_ = -1;
  pid_t program_ = -1;
  int terminal_ = -1;
  int to_test_[2] = {-1, -1};
  int to_shell_[2] = {-1, -1};
  std::string shown_;
};

// A stop during the pause gives the shell the terminal as it was found; on
// "fg" the pause takes its one-key mode back, whatever the shell did with
// the terminal meanwhile, and one key without Enter still ends it, unechoed.
TEST_F(AttackTest, ThePauseTakesItsModeBackAfterAStop) {
  struct Case {
    const char* what;
    int signal_number;
    bool restored_while_stopped;  // SIGSTOP cannot be caught
  };
  const Case cases[] = {
      {"SIGTSTP", SIGTSTP, true},
      {"SIGSTOP", SIGSTOP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnderJobControl job(work_, kExample, !c.restored_while_stopped);
    ASSERT_GT(job.program(), 0);
    ASSERT_TRUE(job.show_until(kInvitation)) << job.shown();
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(job.modes() & (ICANON | ECHO), 0U);
    ASSERT_EQ(kill(job.program(), c.signal_number), 0);
    char said = 0;
    ASSERT_TRUE(job.receive(&said, 1));
    ASSERT_EQ(said, 'S') << "the program did not stop";
    if (c.restored_while_stopped) {
      EXPECT_EQ(job.modes(), kCooked) << "stopped with the terminal in the pause's mode";
    }
    job.fg();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while ((job.modes() & (ICANON | ECHO)) != 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(job.modes() & (ICANON | ECHO), 0U) << "the pause did not take its mode back";
    const std::size_t before_key = job.shown().size();
    job.type("x");
    ASSERT_TRUE(job.receive(&said, 1));
    ASSERT_EQ(said, 'E') << "a key did not end the pause";
    int raw = 0;
    ASSERT_TRUE(job.receive(&raw, sizeof raw));
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    job.show_until("never shown", 200ms);
    EXPECT_EQ(job.shown().find('x', before_key), std::string::npos) << "the key was echoed";
    EXPECT_EQ(job.modes(), kCooked);
  }
}

// Junk typed at a terminal is answered every time: a person is never given
// up on.
TEST_F(AttackTest, APersonAtATerminalIsNeverGivenUpOn) {
  std::string typed;
  for (int i = 0; i < 25; ++i) typed += "x" + std::to_string(i) + "\n";
  OnTerminal program(work_, typed + kExample);
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(program.show_until(kInvitation)) << program.shown;
  EXPECT_EQ(count_of(program.shown, "не число"), 25U);
  program.type("x");
  const int raw = wait_for(program.pid, 20s);
  program.pid = -1;
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
  EXPECT_EQ(tables_in(work_), fixture("normal"));
}

// On a narrow terminal the progress line is cut short of its width, so that
// it never wraps and leaves copies of itself; its erasure is as short.
// Problem 3's file is a pipe that the test opens after a few seconds, so
// that the run lasts long enough to show the line.
TEST_F(AttackTest, TheProgressLineFitsANarrowTerminal) {
  // Problem 3's table goes into a full pipe, and waits until it is drained.
  ASSERT_EQ(mkfifo((work_ / "problem3.txt").c_str(), 0600), 0);
  test_support::FullPipe pipe(work_ / "problem3.txt");
  ASSERT_TRUE(pipe.ready());
  const winsize narrow{.ws_row = 24, .ws_col = 30, .ws_xpixel = 0, .ws_ypixel = 0};
  OnTerminal program(work_, kExample, &narrow);
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(program.show_until("problem2.txt\r\n")) << program.shown;
  program.show_until("never shown", 2500ms);
  const std::string full = "Запись таблиц:  1) готово  2) готово  3) 0/1024 МиБ  4) готово";
  std::string clipped;
  for (std::size_t at = 0, n = 0; n < 29; ++n) {
    const std::size_t length = utf8::next(full, at).length;
    clipped += full.substr(at, length);
    at += length;
  }
  EXPECT_NE(program.shown.find("\r" + clipped + "\r"), std::string::npos) << program.shown;
  EXPECT_EQ(program.shown.find(full.substr(clipped.size())), std::string::npos)
      << "the line went past the terminal's width";

  EXPECT_EQ(pipe.drain(), fixture("normal")[2]);  // lets problem 3 go on
  ASSERT_TRUE(program.show_until(kInvitation)) << program.shown;
  EXPECT_NE(program.shown.find("\r" + std::string(29, ' ') + "\r" + done(3).substr(0, 20)),
            std::string::npos)
      << "the erasure is not as long as the line";
  EXPECT_EQ(program.shown.find(std::string(30, ' ')), std::string::npos);
  program.type("x");
}

// ---- No threads to be had -------------------------------------------------------

// Under a process limit that leaves no thread to start, the tables are
// written in turn, the same bytes, the same console, status 0: whether the
// program may use every core or only one.  The limit binds only a user
// other than root, so root runs it as nobody.
TEST_F(AttackTest, NoThreadToStartLeavesTheTablesToTheProgramsOwn) {
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(work_, fs::perms::all);
  struct Case {
    const char* what;
    bool one_core;
  };
  const Case cases[] = {{"every core", false}, {"one core", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work_ / "problem1.txt");
    const bool one_core = c.one_core;
    constexpr int kThreadsWork = 77;  // the limit did not bind: nothing to test
    constexpr int kUnreachable = 76;  // nobody may not run the program from where it is built
    const Outcome r = spawn(kExample, [one_core] {
      if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 125;
      if (access(TRAJECTORY_PROGRAM, X_OK) != 0) return kUnreachable;
      const rlimit none{0, 0};
      if (setrlimit(RLIMIT_NPROC, &none) != 0) return 125;
      pthread_t thread{};
      if (pthread_create(
              &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0) {
        return kThreadsWork;
      }
      if (one_core) {
        cpu_set_t cpu;
        CPU_ZERO(&cpu);
        CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &cpu);
        if (sched_setaffinity(0, sizeof cpu, &cpu) != 0) return 125;
      }
      // The sanitizers' leak check at exit needs a thread of its own.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      return 0;
    });
    if (r.status == kThreadsWork) GTEST_SKIP() << "the process limit does not bind here";
    if (r.status == kUnreachable) {
      GTEST_SKIP() << "the build folder is closed to the user the limit binds";
    }
    EXPECT_EQ(r.signal, 0) << "ended by a signal: " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, complete_run());
    EXPECT_EQ(r.err, kExampleAccuracy);
    EXPECT_EQ(tables_in(work_), fixture("normal"));
  }
}

// The same, below the program: where no thread starts the jobs run in the
// caller's, in order, when their results are asked for; where fewer start,
// those take every job.  What a job throws comes back where its result is
// taken, whichever thread ran it.
TEST(SideBySideAttack, JobsWithoutAThreadRunInTheCallersInTurn) {
  struct Case {
    unsigned cores;
    int threads_given;  // how many threads may start before the system refuses
    std::size_t run_here;
  };
  const Case cases[] = {{4, 0, 4}, {4, 1, 0}, {4, 3, 0}, {4, 4, 0},
                        {2, 0, 4}, {2, 2, 0}, {1, 0, 4}, {1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cores) + " cores, " + std::to_string(c.threads_given) +
                 " threads");
    int started = 0;
    auto start = [&started, &c](std::function<void()> body) {
      if (started++ >= c.threads_given) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      return std::jthread(std::move(body));
    };
    // Four jobs: 0, 1, one that runs out of memory, 9.
    std::vector<std::thread::id> ran_on(4);
    std::vector<std::function<int()>> jobs;
    jobs.reserve(4);
    for (int i = 0; i < 4; ++i) {
      jobs.emplace_back([i, &ran_on]() -> int {
        ran_on[static_cast<std::size_t>(i)] = std::this_thread::get_id();
        if (i == 2) throw std::bad_alloc();
        return i * i;
      });
    }
    SideBySide<int> side(std::move(jobs), c.cores, start);
    EXPECT_EQ(side.run_here(), c.run_here);
    EXPECT_EQ(side.take(0), 0);
    EXPECT_TRUE(side.ready(1, 10s));
    EXPECT_EQ(side.take(1), 1);
    EXPECT_THROW((void)side.take(2), std::bad_alloc);
    EXPECT_EQ(side.take(3), 9);
    std::size_t here = 0;
    for (std::size_t i = 0; i < 4; ++i) here += ran_on[i] == std::this_thread::get_id();
    EXPECT_EQ(here, c.run_here);
  }
  EXPECT_EQ(report::table_broke_off(2, report::failure_reason(std::bad_alloc())),
            "Ошибка: задача 2 не решена, таблица problem2.txt не записана полностью (не хватило "
            "памяти). Запустите программу снова.\n");
  EXPECT_EQ(report::run_stopped(report::failure_reason(std::runtime_error("four"))),
            "Ошибка: непредвиденная ошибка «four», программа остановлена. Не все таблицы записаны; "
            "запустите её снова.\n");
}

// Memory that runs out for some tables, whatever step they were at: each
// file of the folder is then this run's whole table or empty, never the
// table an earlier run left there, and the message says which were left
// empty.  The limits on the address space are tried from below the
// program's start up to where every table fits, so that some run meets
// each step on the way; the sanitizers' shadow memory would fit no limit,
// so this is the program built without them.
TEST_F(AttackTest, MemoryThatRunsOutLeavesNoTableOfAnotherRun) {
  const std::string earlier = "1 30 60 0,1 0,01 0,0001\n";
  const std::string input = "1 20 45 0,1 0,01 0,0001\n";
  const std::vector<std::string> theirs = reference(earlier, "earlier");
  const std::vector<std::string> ours = reference(input, "ours");
  int short_of_memory = 0;
  int whole = 0;
  for (int kib = 4000; kib <= 12000; kib += 250) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    for (const trajectory::Problem& p : trajectory::kProblems) {
      fs::copy_file(root_ / "earlier" / p.file_name, work_ / p.file_name,
                    fs::copy_options::overwrite_existing);
    }
    const Outcome r =
        shell(input, "(ulimit -v " + std::to_string(kib) +
                         " && exec '" UNSANITIZED_PROGRAM "' <\"$IN\" >\"$OUT\" 2>\"$ERR\")");
    if (r.status == 127) continue;  // too little even to load the program
    if (r.signal == SIGABRT && r.out.empty()) {
      // Too little for the C++ runtime's own start (its reserve for
      // exceptions): the program never began, and touched nothing.
      EXPECT_EQ(tables_in(work_), theirs);
      continue;
    }
    ASSERT_EQ(r.signal, 0) << r.err;
    const std::vector<std::string> tables = tables_in(work_);
    int empty = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
      SCOPED_TRACE("problem " + std::to_string(i + 1));
      const std::string name(trajectory::kProblems[i].file_name);
      EXPECT_TRUE(tables[i] == ours[i] || tables[i].empty()) << tables[i].size() << " bytes";
      EXPECT_NE(tables[i], theirs[i]);
      if (tables[i].empty()) {
        ++empty;
        EXPECT_NE(r.err.find("Файл " + name +
                             " оставлен пустым, чтобы под его именем не осталось таблицы "
                             "другого запуска.\n"),
                  std::string::npos)
            << r.err;
      }
    }
    EXPECT_EQ(r.status, empty > 0 ? 2 : 0) << r.err;
    short_of_memory += empty > 0 ? 1 : 0;
    whole += empty == 0 ? 1 : 0;
  }
  EXPECT_GT(short_of_memory, 0) << "no limit was too small for the tables: nothing was tried";
  EXPECT_GT(whole, 0) << "no limit left room for every table";
}

// ---- The size limit, in advance and for the title ----------------------------

// The title is a line within the size limit like every row: a limit below
// it leaves the file empty and the table cut.
TEST_F(AttackTest, ALimitBelowTheTitleLeavesAnEmptyCutTable) {
  const fs::path path = work_ / "table.txt";
  const std::string title = "Координаты траектории расчитанные без сопротивления воздуха.\n";
  const std::uint64_t title_size = table::title_bytes(title).size();
  struct Case {
    std::uint64_t limit;
    table::Ending ending;
    std::uint64_t bytes;
  };
  const Case cases[] = {
      {1, table::Ending::kCut, 0},
      {title_size - 1, table::Ending::kCut, 0},
      {title_size, table::Ending::kCut, title_size},
      {title_size + table::kMinRowLength, table::Ending::kComplete,
       title_size + table::kMinRowLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    table::TableFile file(path.string(), title, {c.limit});
    (void)file.row(0, 0, 0);
    const table::Outcome outcome = file.close();
    EXPECT_EQ(outcome.ending, c.ending);
    EXPECT_EQ(outcome.bytes, c.bytes);
    EXPECT_EQ(fs::file_size(path), c.bytes);
    EXPECT_LE(fs::file_size(path), c.limit);
  }
}

// The bytes of a drag-free table as the program writes it.
std::uint64_t table_bytes(const trajectory::Inputs& in) {
  struct Counter {
    std::uint64_t bytes = 0;
    bool row(double t, double x, double y) {
      char text[table::kMaxRowLength];
      bytes += static_cast<std::uint64_t>(table::write_row(text, t, x, y) - text);
      return true;
    }
  };
  const trajectory::Problem& p = trajectory::problem(1);
  Counter counter;
  trajectory::Sampled<trajectory::FreeFlight> motion{trajectory::FreeFlight(in.speed, in.angle),
                                                     in.dt};
  (void)trajectory::run_table(motion, counter);
  return table::title_bytes(p.title).size() + counter.bytes;
}

bool warns_too_long(const trajectory::Inputs& in, std::uint64_t limit) {
  const std::vector<trajectory::Warning> warnings = trajectory::check_inputs(in, limit);
  return std::any_of(warnings.begin(), warnings.end(), [](const trajectory::Warning& w) {
    return w.concern == trajectory::Concern::kTooLong;
  });
}

// The advance warning counts each row as long as its numbers make it: a
// table of problem 1 that will be cut is warned of, one that fits is not,
// within a few rows of the limit; long numbers, negative ones and tall
// flights included.
TEST(TooLongWarning, ComesForTablesThatWillBeCutAndNotForThoseThatFit) {
  constexpr double kDegree = 3.141592653589793 / 180;
  const trajectory::Inputs inputs[] = {
      {1, 20, 45 * kDegree, 0, 0, 1e-4},    {1, 20, 80 * kDegree, 0, 0, 2e-5},
      {1, 20, 135 * kDegree, 0, 0, 1e-4},   {1, 300, 60 * kDegree, 0, 0, 0.002},
      {1, 5000, 30 * kDegree, 0, 0, 0.5},   {1, 1e6, 45 * kDegree, 0, 0, 10},
      {1, 0.5, 89.9 * kDegree, 0, 0, 1e-7},
  };
  for (const trajectory::Inputs& in : inputs) {
    const std::uint64_t bytes = table_bytes(in);
    SCOPED_TRACE(std::to_string(in.speed) + " m/s at " + std::to_string(in.angle / kDegree) +
                 "°, dt " + std::to_string(in.dt) + ": " + std::to_string(bytes) + " bytes");
    ASSERT_GT(bytes, 20000U);
    EXPECT_FALSE(warns_too_long(in, bytes)) << "a false alarm for a table that fits";
    EXPECT_TRUE(warns_too_long(in, bytes - 4 * table::kMaxRowLength / 2))
        << "no warning for a table cut by a few rows";
  }
}

// The step the warning names, read back from its text, gives a table that
// fits, counted row by row as the program writes it; a step 2 % smaller
// smaller would not do.
TEST(TooLongWarning, NamesAStepThatGivesAWholeTable) {
  constexpr double kDegree = 3.141592653589793 / 180;
  const trajectory::Inputs inputs[] = {
      {1, 20, 45 * kDegree, 0, 0, 1e-4},
      {1, 20, 80 * kDegree, 0, 0, 2e-5},
      {1, 300, 60 * kDegree, 0, 0, 0.002},
      {1, 0.5, 89.9 * kDegree, 0, 0, 1e-7},
  };
  const std::string marker = "полной при dt не меньше ";
  for (const trajectory::Inputs& in : inputs) {
    const std::uint64_t limit = table_bytes(in) / 3;
    const std::vector<trajectory::Warning> warnings = trajectory::check_inputs(in, limit);
    ASSERT_EQ(warnings.size(), 1U);
    const std::string text = report::warning(warnings[0], limit);
    SCOPED_TRACE(text);
    const std::size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    std::string advised = text.substr(at + marker.size());
    advised = advised.substr(0, advised.find(' '));
    for (char& c : advised) {
      if (c == ',') c = '.';
    }
    trajectory::Inputs whole = in;
    whole.dt = std::strtod(advised.c_str(), nullptr);
    EXPECT_LE(table_bytes(whole), limit);
    trajectory::Inputs smaller = in;
    smaller.dt = whole.dt * 0.98;
    EXPECT_GT(table_bytes(smaller), limit) << "a step needlessly large";
  }
}

// The run that used to be cut without a word: 17 million rows of problem 1,
// each longer than the shortest row.
TEST_F(AttackTest, AProblemOneThatWillBeCutIsWarnedOfFirst) {
  const Outcome r = spawn("1 20 45 10 1 1,68e-7\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kPrompts + done(2) + done(3) + done(4) + kPause);
  EXPECT_EQ(r.err,
            "Предупреждение: в таблице задачи 1 было бы около 17167816 строк, больше, чем "
            "помещается в файл предельного размера 1 ГиБ; она будет обрезана. Таблица будет полной "
            "при dt не меньше 0,000000169 с.\n"
            "Задача 1 не решена до конца: файл problem1.txt достиг предельного размера 1 ГиБ, и "
            "таблица в нём обрезана.\n");
  EXPECT_GT(fs::file_size(work_ / "problem1.txt"), (std::uintmax_t{1} << 30) - 200);
}

}  // namespace
