/*
 * Keeps the largest allocation size asked of a replaced operator new while a probe is alive.
 * Constructing a probe resets the maximum and raises a counter, and destroying it lowers the
 * counter. Both values are shared by the whole process, so allocations of other threads count and
 * a nested probe resets the outer one's maximum.
 */
#include "support/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KST_PROBE_AVAILABLE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KST_PROBE_AVAILABLE 0
#endif
#endif
#ifndef KST_PROBE_AVAILABLE
#define KST_PROBE_AVAILABLE 1
#endif

namespace kst::test {
namespace {

std::atomic<int> g_probes{0};
std::atomic<size_t> g_largest{0};

#if KST_PROBE_AVAILABLE
void NoteAllocation(size_t size) {
  if (g_probes.load(std::memory_order_relaxed) == 0) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  // A failed exchange reloads the current maximum into seen, so the loop ends once another thread
  // has stored a larger size.
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
  }
}
#endif

}  // namespace

bool AllocationProbe::Available() {
  return KST_PROBE_AVAILABLE;
}

AllocationProbe::AllocationProbe() {
  g_largest = 0;
  ++g_probes;
}

AllocationProbe::~AllocationProbe() {
  --g_probes;
}

size_t AllocationProbe::largest() const {
  return g_largest.load();
}

}  // namespace kst::test

#if KST_PROBE_AVAILABLE
// The test program's operator new: malloc, plus the probe's note. The library's array and
// nothrow forms forward to these.
void* operator new(std::size_t size) {
  kst::test::NoteAllocation(size);
  // malloc(0) may return null, which would look like a failure, so one byte is requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#endif
