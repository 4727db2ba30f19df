#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kst {

// A few threads that run jobs handed to them, first come first served. For work that must not
// hold up the frame (decoding pictures, say); a job touches only what it was given, never the
// scene, and hands its result back through memory it shares with the caller. The destructor
// lets the running jobs end, drops the waiting ones and joins the threads.
class WorkerPool {
 public:
  // threads <= 0: one per core the process may run on, at most kMaxThreads.
  explicit WorkerPool(int threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(std::function<void()> job);
  int threadCount() const { return static_cast<int>(threads_.size()); }
  // The cores this process may run on (its affinity, so a pinned run counts its own).
  static int UsableCores();
  static constexpr int kMaxThreads = 4;

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kst
