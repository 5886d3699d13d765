// A few independent jobs run side by side, one thread each, or one after
// another in a single thread when the machine has a single core; their
// results are handed back in the jobs' order, each as soon as it is there.
//
// Where the system gives no more threads (a process limit, or no memory for
// one), the jobs left without one run in turn in the caller's thread, each
// when its result is asked for.  A job that throws hands its exception to whoever takes its
// result.
#pragma once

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
    threads_.reserve(tasks_.size());
    try {
      if (cores <= 1) {
        threads_.push_back(start([this] {
          // cppcheck-suppress constVariable ; running a task changes it
          for (auto& task : tasks_) task();
        }));
        first_unstarted_ = tasks_.size();
      } else {
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
          threads_.push_back(start([task = &tasks_[i]] { (*task)(); }));
          first_unstarted_ = i + 1;
        }
      }
    } catch (const std::system_error&) {
      // No thread for the rest: they run here, in turn, when asked for.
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

  // How many jobs got no thread of their own and run in the caller's.
  [[nodiscard]] std::size_t run_here() const { return tasks_.size() - first_unstarted_; }

 private:
  static std::jthread start_jthread(std::function<void()> body) {
    return std::jthread(std::move(body));
  }

  void run_here_up_to(std::size_t i) {
    while (first_unstarted_ + ran_here_ <= i) tasks_[first_unstarted_ + ran_here_++]();
  }

  std::vector<std::packaged_task<Result()>> tasks_;
  std::vector<std::future<Result>> results_;
  std::size_t first_unstarted_ = 0;    // the jobs from here on have no thread
  std::size_t ran_here_ = 0;           // of those, how many have run
  std::vector<std::jthread> threads_;  // declared last: joined first
};
