// The run's workers and the ordered pipeline: whatever the workers and
// however they are timed, every item goes through every stage once and in
// order, jobs never run on more threads than were given, what a stage or a
// job throws comes back to the caller, and a pipeline stopped halfway
// leaves nothing running.
#include "pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "workers.h"

namespace {

using namespace std::chrono_literals;

// Pools of every kind: none, one thread, several, and threads that the
// system refuses after the first or at once.
struct Pool {
  const char* name;
  std::size_t threads;
  flow::StartThread start;
};

std::vector<Pool> pools() {
  auto refusing_after = [](int given) {
    auto started = std::make_shared<std::atomic<int>>(0);
    return [started, given](std::function<void()> body) {
      if (started->fetch_add(1) >= given) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      return std::jthread(std::move(body));
    };
  };
  return {{"no threads", 0, flow::start_jthread},
          {"one thread", 1, flow::start_jthread},
          {"seven threads", 7, flow::start_jthread},
          {"one thread given of four", 4, refusing_after(1)},
          {"no thread given of four", 4, refusing_after(0)}};
}

// A random short wait, so that the stages end in every order.
void jitter(std::mt19937& random, std::mutex& mutex) {
  std::size_t spins = 0;
  {
    const std::lock_guard lock(mutex);
    spins = random() % 2000;
  }
  for (std::size_t i = 0; i < spins; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
}

struct Item {
  std::size_t n = 0;
  std::size_t square = 0;
};

TEST(Pipeline, FilledByTheCallerEveryItemReachesTheSinkOnceInOrder) {
  for (const Pool& p : pools()) {
    SCOPED_TRACE(p.name);
    flow::Workers workers(p.threads, p.start);
    std::mt19937 random(3);
    std::mutex random_mutex;
    std::vector<std::size_t> sunk;  // the sink runs one item at a time
    {
      flow::Pipeline<Item> pipeline(&workers, std::vector<Item>(5),
                                    {.work =
                                         [&](Item& item) {
                                           jitter(random, random_mutex);
                                           item.square = item.n * item.n;
                                         },
                                     .sink = [&sunk](Item& item) { sunk.push_back(item.square); }});
      for (std::size_t n = 0; n < 2000; ++n) {
        pipeline.free_item()->n = n;
        pipeline.push();
      }
      pipeline.finish();
    }
    ASSERT_EQ(sunk.size(), 2000u);
    for (std::size_t n = 0; n < sunk.size(); ++n) ASSERT_EQ(sunk[n], n * n) << n;
  }
}

TEST(Pipeline, FilledByASourceTheCallerTakesEveryItemOnceInOrder) {
  for (const Pool& p : pools()) {
    SCOPED_TRACE(p.name);
    flow::Workers workers(p.threads, p.start);
    std::mt19937 random(4);
    std::mutex random_mutex;
    std::size_t next = 0;  // the source's, run by one thread at a time
    flow::Pipeline<Item> pipeline(&workers, std::vector<Item>(3),
                                  {.source = [&next](Item& item) { item.n = next++; },
                                   .work =
                                       [&](Item& item) {
                                         jitter(random, random_mutex);
                                         item.square = item.n * item.n;
                                       }});
    for (std::size_t n = 0; n < 2000; ++n) {
      const Item& item = pipeline.front();
      ASSERT_EQ(item.n, n);
      ASSERT_EQ(item.square, n * n);
      pipeline.pop();
    }
    // Stopped halfway: the source and the work in hand end, the rest is
    // dropped, and nothing runs after.
    pipeline.drop();
    const std::size_t filled = next;
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(next, filled);
    EXPECT_LE(filled, 2000u + 3u);
  }
}

TEST(Pipeline, WhatAStageThrowsComesBackToTheCaller) {
  for (const Pool& p : pools()) {
    SCOPED_TRACE(p.name);
    flow::Workers workers(p.threads, p.start);
    std::size_t next = 0;
    flow::Pipeline<Item> pipeline(&workers, std::vector<Item>(2),
                                  {.source = [&next](Item& item) { item.n = next++; },
                                   .work =
                                       [](Item& item) {
                                         if (item.n == 3) throw std::bad_alloc();
                                       }});
    for (std::size_t n = 0; n < 3; ++n) {
      EXPECT_EQ(pipeline.front().n, n);
      pipeline.pop();
    }
    EXPECT_THROW((void)pipeline.front(), std::bad_alloc);
  }
}

TEST(Workers, JobsRunOnNoMoreThreadsThanGivenAndTheirFailureComesBack) {
  for (const Pool& p : pools()) {
    SCOPED_TRACE(p.name);
    flow::Workers workers(p.threads, p.start);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<std::function<void()>> jobs;
    jobs.reserve(40);
    for (int i = 0; i < 40; ++i) {
      jobs.emplace_back([&, i] {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        {
          const std::lock_guard lock(mutex);
          threads.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(1ms);
        --running;
        if (i == 17) throw std::runtime_error("seventeen");
      });
    }
    EXPECT_THROW(workers.run_jobs(std::move(jobs)), std::runtime_error);
    EXPECT_EQ(running.load(), 0) << "run_jobs returned before every job had ended";
    // The caller's thread works too.
    EXPECT_LE(static_cast<std::size_t>(most.load()), workers.capacity() + 1);
    EXPECT_LE(threads.size(), workers.capacity() + 1);
    EXPECT_LE(workers.started(), p.threads);
  }
}

}  // namespace
