#pragma once

#include <cstddef>

namespace kst::test {

// Records the largest single allocation made through operator new while it exists, so a test
// can show that damaged input does not make the code under test reserve huge buffers.
//
// It works by replacing the test program's operator new, which would take over the sanitizer's
// own; in sanitizer builds it is therefore off (Available() is false) and such checks skip.
class AllocationProbe {
 public:
  static bool Available();

  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  size_t largest() const;
};

}  // namespace kst::test
