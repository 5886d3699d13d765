/*
 * Runs queued tasks on threads started on demand, with callers of run_jobs lending a hand. post
 * and run_jobs queue work and let grow add a thread; each thread loops in serve, which draws from
 * the two queues through take. One mutex guards the queues, the idle count and the thread list,
 * and is released while a task runs.
 */
#include "workers.h"

#include <new>
#include <system_error>
#include <utility>

namespace flow {

std::jthread start_jthread(std::function<void()> body) { return std::jthread(std::move(body)); }

Workers::Workers(std::size_t threads, StartThread start)
    : capacity_(start ? threads : 0), start_(std::move(start)) {}

Workers::~Workers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The mutex must be free by now, since the threads need it to see stopping_ and end.
  threads_.clear();  // joins them
}

std::size_t Workers::started() {
  const std::lock_guard lock(mutex_);
  return threads_.size();
}

void Workers::grow() {
  if (idle_ > 0 || threads_.size() >= capacity()) return;
  try {
    // Reserved before the start, so that push_back needs no memory for the list once a thread
    // runs.
    threads_.reserve(capacity());
    threads_.push_back(start_([this] { serve(); }));
  } catch (const std::system_error&) {
    capacity_.store(threads_.size());  // the system gives no more: these do
  } catch (const std::bad_alloc&) {
    capacity_.store(threads_.size());
  }
}

bool Workers::take(std::function<void()>& task) {
  std::deque<std::function<void()>>& queue = !steps_.empty() ? steps_ : jobs_;
  if (queue.empty()) return false;
  task = std::move(queue.front());
  queue.pop_front();
  return true;
}

void Workers::post(std::function<void()> step, bool first) {
  {
    const std::lock_guard lock(mutex_);
    if (capacity() == 0 || stopping_) return;  // its owner does it
    if (first) {
      steps_.push_front(std::move(step));
    } else {
      steps_.push_back(std::move(step));
    }
    grow();
  }
  changed_.notify_one();
}

void Workers::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::function<void()> task;
    if (take(task)) {
      lock.unlock();
      task();
      task = nullptr;  // what it holds goes outside the lock
      lock.lock();
      continue;
    }
    // Reached only with both queues empty, so a stopping thread first runs what is still queued.
    if (stopping_) return;
    ++idle_;
    changed_.wait(lock, [this] { return stopping_ || !steps_.empty() || !jobs_.empty(); });
    --idle_;
  }
}

void Workers::run_jobs(std::vector<std::function<void()>> jobs) {
  std::size_t remaining = jobs.size();
  std::exception_ptr first_error;
  std::unique_lock lock(mutex_);
  for (std::function<void()>& job : jobs) {
    // The references to this call's locals stay valid because the loop below waits until every job
    // has counted itself off under the mutex.
    jobs_.emplace_back([this, &remaining, &first_error, job = std::move(job)] {
      std::exception_ptr error;
      try {
        job();
      } catch (...) {
        error = std::current_exception();
      }
      const std::lock_guard done(mutex_);
      if (error && !first_error) first_error = error;
      --remaining;
      // Idle workers wait on the same condition, so waking just one could miss the caller.
      if (remaining == 0) changed_.notify_all();
    });
    grow();
  }
  changed_.notify_all();
  // This thread works too, until every job has ended.
  while (remaining > 0) {
    std::function<void()> task;
    if (take(task)) {
      lock.unlock();
      task();
      task = nullptr;
      lock.lock();
      continue;
    }
    changed_.wait(lock, [&] { return remaining == 0 || !steps_.empty() || !jobs_.empty(); });
  }
  lock.unlock();
  if (first_error) std::rethrow_exception(first_error);
}

}  // namespace flow
