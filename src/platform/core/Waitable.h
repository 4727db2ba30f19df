#pragma once

namespace kst {

// Anything a frame task can wait on: web requests, load operations, other tasks.
// The frame loop asks IsDone() once per frame, after it has polled downloads.
class Waitable {
 public:
  virtual ~Waitable() = default;
  virtual bool IsDone() const = 0;
};

}  // namespace kst
