#pragma once

#include <string>

#include "platform/core/Waitable.h"

namespace kst {

// A transfer that a frame task can wait on and a progress display can read: a plain web request
// or a cached bundle download. Once IsDone() is true, an empty error() means success.
class Download : public Waitable {
 public:
  // The address the transfer reads from.
  virtual const std::string& url() const = 0;
  // Share of the transfer completed, 0 to 1; exactly 1 once done.
  virtual float progress() const = 0;
  // Why the transfer failed; empty while running and after success.
  virtual const std::string& error() const = 0;
  // Stops a transfer in flight: it becomes done with the error text "Request aborted".
  // Does nothing once the transfer is done.
  virtual void Abort() = 0;
};

}  // namespace kst
