/*
 * Posts jobs that record their thread under a shared mutex, then checks that all of them ran, off
 * the calling thread and on no more threads than asked for.
 */
#include "platform/task/WorkerPool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace kst {
namespace {

TEST(WorkerPool, RunsEveryJobOnItsOwnThreads) {
  std::mutex mutex;
  std::condition_variable finished;
  std::set<std::thread::id> threads;
  int done = 0;
  constexpr int kJobs = 40;
  {
    WorkerPool pool(3);
    EXPECT_EQ(pool.threadCount(), 3);
    for (int i = 0; i < kJobs; ++i)
      pool.Post([&] {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++done;
        finished.notify_all();
      });
    std::unique_lock lock(mutex);
    // The predicate also covers jobs that finished before the wait began. The lock is declared
    // after the pool, so it is released before the pool's destructor runs.
    finished.wait(lock, [&] { return done == kJobs; });
  }
  EXPECT_EQ(done, kJobs);
  EXPECT_FALSE(threads.count(std::this_thread::get_id()));
  EXPECT_LE(threads.size(), 3u);
}

TEST(WorkerPool, CountsTheCoresThisProcessMayUse) {
  EXPECT_GE(WorkerPool::UsableCores(), 1);
  WorkerPool pool;
  EXPECT_GE(pool.threadCount(), 1);
  EXPECT_LE(pool.threadCount(), WorkerPool::kMaxThreads);
}

}  // namespace
}  // namespace kst
