/*
 * Hands queued jobs to a fixed set of threads started by the constructor. Post and Run share jobs_
 * and stopping_ under mutex_, and wake_ tells sleeping workers to look again.
 */
#include "platform/task/WorkerPool.h"

#include <sched.h>

#include <algorithm>

namespace kst {

WorkerPool::WorkerPool(int threads) {
  const int count = threads > 0 ? threads : std::min(UsableCores(), kMaxThreads);
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a worker between testing its condition and falling asleep can't miss
    // the wake-up.
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

int WorkerPool::UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void WorkerPool::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The lock is released by now, so other workers can take jobs meanwhile and this one may call
    // Post.
    job();
  }
}

}  // namespace kst
