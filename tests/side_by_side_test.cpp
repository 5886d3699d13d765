// Jobs side by side: results in the jobs' order, all running at once on
// several cores, one after another on a single one.
#include "side_by_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(SideBySide, OnSeveralCoresTheJobsRunAtOnce) {
  // Each job waits until all four have started: only jobs that run at the
  // same time can all finish.
  std::atomic<int> started{0};
  auto job = [&started](int value) {
    return [&started, value] {
      ++started;
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (started.load() < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
      }
      return started.load() == 4 ? value : -1;
    };
  };
  SideBySide<int> jobs({job(10), job(20), job(30), job(40)}, 4);
  ASSERT_EQ(jobs.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(jobs.ready(i, 20s));
    EXPECT_EQ(jobs.take(i), static_cast<int>(10 * (i + 1)));
  }
}

TEST(SideBySide, OnOneCoreTheJobsRunOneAfterAnotherInOrder) {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::vector<std::function<int()>> list;
  list.reserve(4);
  for (int i = 0; i < 4; ++i) {
    list.emplace_back([&, i] {
      const std::lock_guard<std::mutex> lock(mutex);
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
      return i * i;
    });
  }
  SideBySide<int> jobs(std::move(list), 1);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(jobs.take(i), static_cast<int>(i * i));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_NE(threads[0], std::this_thread::get_id());
  for (const std::thread::id id : threads) EXPECT_EQ(id, threads[0]);
}

TEST(SideBySide, NeverMoreThreadsThanCores) {
  // Four jobs on two cores: two threads take them, the results in order.
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  std::vector<std::function<int()>> list;
  list.reserve(4);
  for (int i = 0; i < 4; ++i) {
    list.emplace_back([&, i] {
      const std::lock_guard<std::mutex> lock(mutex);
      if (std::find(threads.begin(), threads.end(), std::this_thread::get_id()) == threads.end()) {
        threads.push_back(std::this_thread::get_id());
      }
      return i + 1;
    });
  }
  SideBySide<int> jobs(std::move(list), 2);
  EXPECT_EQ(jobs.threads(), 2u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(jobs.take(i), static_cast<int>(i + 1));
  EXPECT_LE(threads.size(), 2u);
}

TEST(SideBySide, ReadyWaitsNoLongerThanAsked) {
  std::atomic<bool> release{false};
  SideBySide<int> jobs({[&release] {
                         while (!release.load()) std::this_thread::sleep_for(1ms);
                         return 7;
                       }},
                       2);
  EXPECT_FALSE(jobs.ready(0, 10ms));
  release = true;
  EXPECT_EQ(jobs.take(0), 7);
}

}  // namespace
