#include "run_reading.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

#include "table_stream.h"

namespace plot {
namespace {

using trajectory::kProblemCount;
using trajectory::kProblems;

// The threads from which the Verlet deviation reads its tables apart from
// their curves: where the consumers of a pair, not the parsing, would set
// the pace.
constexpr std::size_t kThreadsForDeviationApart = 8;

std::size_t problem_index(const trajectory::Problem* problem) {
  return static_cast<std::size_t>(problem - kProblems.data());
}

// Problem i's table at `path` (none where the run has no such path).
CurveReading read_table(const CsvRun& run, std::size_t i, ReadPlan plan, flow::Workers& workers) {
  if (i >= run.tables.size()) {
    CurveReading none;
    none.failure = ReadFailure::kCannotOpen;
    return none;
  }
  const OpenTable table(run.tables[i]);
  if (table.file() == nullptr) return table.unopened();
  TableCursor cursor(table.file(), kProblems[i].title, plan_for_file(plan, table.size()), &workers);
  return read_curve(cursor);
}

}  // namespace

std::vector<RunReading> read_runs(const std::vector<CsvRun>& runs,
                                  const std::optional<trajectory::VerletPair>& pair, CsvDraft* csv,
                                  flow::Workers& workers) {
  std::vector<RunReading> readings(runs.size());
  const std::size_t verlet = pair ? problem_index(pair->verlet) : kProblemCount;
  const std::size_t exact = pair ? problem_index(pair->exact) : kProblemCount;

  // With cores to spare, the Verlet deviation reads its two tables once
  // more, apart from their curves, so that every job does one consumer's
  // work; with few, the tables of a pair are read once for all three.
  const std::size_t threads = workers.capacity() + 1;
  const bool deviation_apart = threads >= kThreadsForDeviationApart;
  // The tables read at once: two for each thread at the most (a pair), and
  // every table of the CSV besides.
  const std::size_t tables = runs.size() * kProblemCount;
  const std::size_t reads = tables + (deviation_apart && pair ? 2 * runs.size() : 0);
  const std::size_t at_once =
      std::min(reads, 2 * threads) + (csv != nullptr ? tables : std::size_t{0});
  const ReadPlan plan = plan_reading(at_once);

  std::vector<std::function<void()>> jobs;
  // The CSV first: it takes the longest.
  if (csv != nullptr) jobs.emplace_back([&] { csv->write_lines(runs, plan, &workers); });
  for (std::size_t r = 0; r < runs.size(); ++r) {
    RunReading& reading = readings[r];
    const CsvRun& run = runs[r];
    const bool paired = pair && verlet < run.tables.size() && exact < run.tables.size();
    if (paired && deviation_apart) {
      jobs.emplace_back([&reading, &run, &workers, plan, verlet, exact] {
        const OpenTable a(run.tables[verlet]);
        const OpenTable b(run.tables[exact]);
        if (a.file() == nullptr || b.file() == nullptr) return;
        TableCursor va(a.file(), kProblems[verlet].title, plan_for_file(plan, a.size()), &workers);
        TableCursor ex(b.file(), kProblems[exact].title, plan_for_file(plan, b.size()), &workers);
        reading.deviation = verlet_deviation(va, ex, &reading.grids_differ);
      });
    } else if (paired) {
      jobs.emplace_back([&reading, &run, plan, &workers, verlet, exact] {
        const OpenTable a(run.tables[verlet]);
        const OpenTable b(run.tables[exact]);
        if (a.file() == nullptr || b.file() == nullptr) {
          // No deviation: each table by itself.
          reading.tables[verlet] = read_table(run, verlet, plan, workers);
          reading.tables[exact] = read_table(run, exact, plan, workers);
          return;
        }
        TableCursor va(a.file(), kProblems[verlet].title, plan_for_file(plan, a.size()), &workers);
        TableCursor ex(b.file(), kProblems[exact].title, plan_for_file(plan, b.size()), &workers);
        PairReading both = read_pair(va, ex);
        reading.tables[verlet] = std::move(both.verlet);
        reading.tables[exact] = std::move(both.exact);
        reading.deviation = std::move(both.deviation);
        reading.grids_differ = both.grids_differ;
      });
    }
    for (std::size_t i = 0; i < kProblemCount; ++i) {
      if (paired && !deviation_apart && (i == verlet || i == exact)) continue;
      jobs.emplace_back([&reading, &run, plan, &workers, i] {
        reading.tables[i] = read_table(run, i, plan, workers);
      });
    }
  }
  workers.run_jobs(std::move(jobs));
  return readings;
}

}  // namespace plot
