#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kst {

// Runs body(i) for every i in [0, count) on up to `jobs` threads, handing out indices one at a
// time so that uneven work spreads well. The content build is the only user: the program itself
// runs its logic on one thread.
template <typename Body>
void ParallelFor(int count, int jobs, const Body& body) {
  jobs = std::clamp(jobs, 1, std::max(1, count));
  if (jobs == 1) {
    for (int i = 0; i < count; ++i) body(i);
    return;
  }
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; ++t) {
    threads.emplace_back([&] {
      for (int i = next++; i < count; i = next++) body(i);
    });
  }
  for (auto& thread : threads) thread.join();
}

// The number of threads the build may use (set once from --jobs).
int& ContentJobs();

}  // namespace kst
