#include "run_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include "platform.h"
#include "table_stream.h"

namespace plot {
namespace {

using trajectory::kProblemCount;
using trajectory::kProblems;

std::jthread start_jthread(std::function<void()> body) { return std::jthread(std::move(body)); }

// Threads that parse each table's rows beside its reading thread: the
// parsing is most of a table's reading.
constexpr std::size_t kParseHelpers = 2;

std::size_t problem_index(const trajectory::Problem* problem) {
  return static_cast<std::size_t>(problem - kProblems.data());
}

// One after another in this thread, each reader reading its own tables.
std::vector<RunReading> read_in_turn(const std::vector<CsvRun>& runs,
                                     const std::optional<trajectory::VerletPair>& pair,
                                     CsvDraft* csv) {
  std::vector<RunReading> readings(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::vector<std::filesystem::path>& paths = runs[r].tables;
    for (std::size_t i = 0; i < kProblemCount; ++i) {
      if (i < paths.size()) {
        readings[r].tables[i] = read_curve(kProblems[i], paths[i]);
      } else {
        readings[r].tables[i].failure = ReadFailure::kCannotOpen;
      }
    }
    const std::size_t verlet = pair ? problem_index(pair->verlet) : kProblemCount;
    const std::size_t exact = pair ? problem_index(pair->exact) : kProblemCount;
    if (verlet < paths.size() && exact < paths.size()) {
      readings[r].deviation =
          verlet_deviation(*pair, paths[verlet], paths[exact], &readings[r].grids_differ);
    }
  }
  if (csv != nullptr) csv->write_lines(runs);
  return readings;
}

struct Table {
  std::FILE* file = nullptr;
  int open_error = 0;
  std::unique_ptr<SharedTable> shared;
  std::optional<CurveReading> reading;
};

}  // namespace

std::vector<RunReading> read_runs(const std::vector<CsvRun>& runs,
                                  const std::optional<trajectory::VerletPair>& pair, CsvDraft* csv,
                                  const StartThread& start) {
  const StartThread& start_thread = start ? start : StartThread(start_jthread);
  std::vector<Table> tables(runs.size() * kProblemCount);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = 0; i < kProblemCount; ++i) {
      Table& table = tables[r * kProblemCount + i];
      if (i >= runs[r].tables.size()) continue;
      errno = 0;
      table.file = platform::open_file(runs[r].tables[i], "rb");
      table.open_error = errno;
    }
  }
  // A run's deviation wherever both its tables open.
  const std::size_t verlet = pair ? problem_index(pair->verlet) : kProblemCount;
  const std::size_t exact = pair ? problem_index(pair->exact) : kProblemCount;
  std::vector<bool> deviation(runs.size(), false);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    deviation[r] = pair && tables[r * kProblemCount + verlet].file != nullptr &&
                   tables[r * kProblemCount + exact].file != nullptr;
  }
  for (std::size_t n = 0; n < tables.size(); ++n) {
    Table& table = tables[n];
    if (table.file == nullptr) continue;
    const std::size_t i = n % kProblemCount;
    const bool paired = deviation[n / kProblemCount] && (i == verlet || i == exact);
    const std::size_t cursors = 1 + (paired ? 1 : 0) + (csv != nullptr ? 1 : 0);
    table.shared = std::make_unique<SharedTable>(table.file, kProblems[i].title, cursors,
                                                 kParseHelpers, csv != nullptr);
  }

  std::vector<RunReading> readings(runs.size());
  const auto shared_tables = static_cast<std::size_t>(std::count_if(
      tables.begin(), tables.end(), [](const Table& t) { return t.shared != nullptr; }));
  SharedTable::Gate allocated(shared_tables);
  bool started = true;
  {
    // cppcheck-suppress variableScope ; the threads run, and are joined, to the end of the block
    std::vector<std::jthread> threads;  // joined before the tables go
    try {
      threads.reserve((2 + kParseHelpers) * tables.size() + runs.size());
      for (Table& table : tables) {
        if (!table.shared) continue;
        threads.push_back(start_thread([&table, &allocated] { table.shared->read(&allocated); }));
        for (std::size_t h = 0; h < kParseHelpers; ++h) {
          threads.push_back(start_thread([&table] { table.shared->help(); }));
        }
        threads.push_back(start_thread([&table] {
          TableCursor cursor(*table.shared);
          CurveBuilder curve;
          TableReader::Status status = cursor.next();
          for (; status == TableReader::Status::kRow; status = cursor.next())
            curve.add(cursor.row());
          table.reading =
              curve.finish(status, cursor.bytes(), cursor.line(), cursor.error_number());
        }));
      }
      for (std::size_t r = 0; r < runs.size(); ++r) {
        if (!deviation[r]) continue;
        SharedTable& a = *tables[r * kProblemCount + verlet].shared;
        SharedTable& b = *tables[r * kProblemCount + exact].shared;
        RunReading& reading = readings[r];
        threads.push_back(start_thread([&a, &b, &reading] {
          TableCursor verlet_cursor(a);
          TableCursor exact_cursor(b);
          reading.deviation = verlet_deviation(verlet_cursor, exact_cursor, &reading.grids_differ);
        }));
      }
    } catch (const std::system_error&) {
      started = false;
    } catch (const std::bad_alloc&) {
      started = false;
    }
    if (started && csv != nullptr) {
      std::vector<std::unique_ptr<TableCursor>> cursors;
      std::vector<TableCursor*> lines;
      for (const Table& table : tables) {
        if (table.shared) cursors.push_back(std::make_unique<TableCursor>(*table.shared, true));
        lines.push_back(table.shared ? cursors.back().get() : nullptr);
      }
      csv->write_lines(lines, start_thread);
    }
    if (!started) {
      // Whatever was started stops; the tables are read again, in turn.
      allocated.open();
      for (Table& table : tables) {
        if (table.shared) table.shared->cancel();
      }
    }
  }
  for (Table& table : tables) {
    table.shared.reset();
    if (table.file != nullptr) (void)std::fclose(table.file);  // read only: nothing to lose
  }
  if (!started) return read_in_turn(runs, pair, csv);

  for (std::size_t n = 0; n < tables.size(); ++n) {
    CurveReading& reading = readings[n / kProblemCount].tables[n % kProblemCount];
    if (tables[n].reading) {
      reading = std::move(*tables[n].reading);
    } else {
      reading.failure = ReadFailure::kCannotOpen;
      reading.error_number = tables[n].open_error;
    }
  }
  return readings;
}

}  // namespace plot
