// The run's worker threads: one pool for everything the program does side
// by side, never more threads than it was given, however many tables or
// folders there are.
//
// Two kinds of work: steps of a pipeline (pipeline.h), short and never
// waiting on anything, which go first; and jobs, which may wait on steps
// and run_jobs() hands out.  Threads start as work comes and no thread is
// idle, up to the pool's size; where the system gives none (a process
// limit, no memory), fewer run, or none, and the work is done by whoever
// waits for it: a pipeline's caller, or run_jobs()'s.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace flow {

// Starts a thread that runs `body`; throws std::system_error when the
// system has none to give, as std::jthread does.
using StartThread = std::function<std::jthread(std::function<void()> body)>;
std::jthread start_jthread(std::function<void()> body);

class Workers {
 public:
  // At most `threads` threads (0: none; all work is done by those who
  // wait for it), started by `start`.
  explicit Workers(std::size_t threads, StartThread start = start_jthread);
  // Waits for the work in hand; what was never begun is dropped.
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  Workers(Workers&&) = delete;
  Workers& operator=(Workers&&) = delete;

  // Queues a step; it may never run (when no thread starts, or the pool
  // ends first), so its owner must be able to do it itself.  `first`: ahead
  // of the others (a short step that lets others begin).
  void post(std::function<void()> step, bool first = false);

  // Runs every job and returns once all have ended, this thread taking
  // jobs (and steps) too.  What a job throws is thrown here once all have
  // ended (the first, when several throw).
  void run_jobs(std::vector<std::function<void()>> jobs);

  // The most threads it may start, and how many it has.
  [[nodiscard]] std::size_t capacity() const { return capacity_.load(std::memory_order_relaxed); }
  [[nodiscard]] std::size_t started();

 private:
  // A thread's loop: steps first, then jobs, until the pool ends.
  void serve();
  // One more thread, where none is idle and the size allows (locked).
  void grow();
  // Takes the next step, else the next job (locked); false when none waits.
  bool take(std::function<void()>& task);

  std::atomic<std::size_t> capacity_;  // lowered where the system gives no more
  StartThread start_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> steps_;
  std::deque<std::function<void()>> jobs_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> threads_;  // declared last: joined first
};

}  // namespace flow
