// A few independent jobs run side by side, on as many threads as there are
// cores for them (one thread each where there are enough, else each thread
// takes the next job when done with its last; one thread on a single core);
// their results are handed back in the jobs' order, each as soon as it is
// there.
//
// Where the system gives no thread at all (a process limit, or no memory
// for one), the jobs run in turn in the caller's thread, each when its
// result is asked for; where it gives fewer, those take every job.  A job that throws hands its
// exception to whoever takes its result.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

template <class Result>
class SideBySide {
 public:
  // Starts a thread that runs `body`; throws std::system_error when the
  // system has none to give, as std::jthread does.
  using StartThread = std::function<std::jthread(std::function<void()> body)>;

  SideBySide(std::vector<std::function<Result()>> jobs, unsigned cores,
             const StartThread& start = start_jthread) {
    tasks_.reserve(jobs.size());
    for (auto& job : jobs) {
      tasks_.emplace_back(std::move(job));
      results_.push_back(tasks_.back().get_future());
    }
    // The tasks stay where they are from here on: the threads run them there.
    const std::size_t count = cores <= 1 ? 1 : std::min<std::size_t>(cores, tasks_.size());
    threads_.reserve(count);
    try {
      for (std::size_t i = 0; i < count; ++i) {
        threads_.push_back(start([this] {
          for (std::size_t n = next_++; n < tasks_.size(); n = next_++) tasks_[n]();
        }));
      }
    } catch (const std::system_error&) {
      // No thread for the rest: those started take every job, or, where
      // none did, they run here, in turn, when asked for.
    } catch (const std::bad_alloc&) {
      // Nor memory for one: the same.
    }
  }

  SideBySide(const SideBySide&) = delete;
  SideBySide& operator=(const SideBySide&) = delete;
  SideBySide(SideBySide&&) = delete;
  SideBySide& operator=(SideBySide&&) = delete;
  ~SideBySide() = default;  // the threads are joined before the tasks go

  // Waits at most `timeout` for job i; whether its result is there.  A job
  // that has no thread runs now, and those before it.
  [[nodiscard]] bool ready(std::size_t i, std::chrono::milliseconds timeout) {
    run_here_up_to(i);
    return results_[i].wait_for(timeout) == std::future_status::ready;
  }

  // The result of job i, once it is there (once only); what the job threw,
  // thrown again.
  Result take(std::size_t i) {
    run_here_up_to(i);
    return results_[i].get();
  }

  [[nodiscard]] std::size_t size() const { return results_.size(); }

  // How many jobs run in the caller's thread: all where no thread started.
  [[nodiscard]] std::size_t run_here() const { return threads_.empty() ? tasks_.size() : 0; }

  // The threads that run the jobs.
  [[nodiscard]] std::size_t threads() const { return threads_.size(); }

 private:
  static std::jthread start_jthread(std::function<void()> body) {
    return std::jthread(std::move(body));
  }

  void run_here_up_to(std::size_t i) {
    if (!threads_.empty()) return;
    while (next_ <= i) tasks_[next_++]();
  }

  std::vector<std::packaged_task<Result()>> tasks_;
  std::vector<std::future<Result>> results_;
  std::atomic<std::size_t> next_{0};   // the next job to start
  std::vector<std::jthread> threads_;  // declared last: joined first
};
