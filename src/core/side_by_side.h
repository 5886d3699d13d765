// A few independent jobs run side by side, one thread each, or one after
// another in a single thread when the machine has a single core; their
// results are handed back in the jobs' order, each as soon as it is there.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

template <class Result>
class SideBySide {
 public:
  SideBySide(std::vector<std::function<Result()>> jobs, unsigned cores) {
    std::vector<std::packaged_task<Result()>> tasks;
    for (auto& job : jobs) {
      tasks.emplace_back(std::move(job));
      results_.push_back(tasks.back().get_future());
    }
    if (cores <= 1) {
      threads_.emplace_back([tasks = std::move(tasks)]() mutable {
        // cppcheck-suppress constVariable ; running a task changes it
        for (auto& task : tasks) task();
      });
    } else {
      // cppcheck-suppress useStlAlgorithm ; one thread per task reads plainer
      for (auto& task : tasks) threads_.emplace_back(std::move(task));
    }
  }

  // Waits at most `timeout` for job i; whether its result is there.
  [[nodiscard]] bool ready(std::size_t i, std::chrono::milliseconds timeout) const {
    return results_[i].wait_for(timeout) == std::future_status::ready;
  }

  // The result of job i, once it is there (once only).
  Result take(std::size_t i) { return results_[i].get(); }

  [[nodiscard]] std::size_t size() const { return results_.size(); }

 private:
  std::vector<std::future<Result>> results_;
  std::vector<std::jthread> threads_;  // joined on destruction
};
