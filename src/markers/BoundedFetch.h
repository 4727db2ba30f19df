#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/task/Task.h"

namespace kst {

// What a bounded GET brought: the body, or why there is none.
struct FetchResult {
  std::vector<std::uint8_t> body;
  std::string error;  // empty on success
  bool Ok() const { return error.empty(); }
};

// A frame task: a GET of `url` through the current web client that ends after at most
// timeoutSeconds of frame time (an address that never answers cannot hold it up) and with at
// most maxBytes of body (a larger response is cut off at once instead of filling memory). Both
// end the request with an error; a failed request keeps no body. `out` must outlive the task.
Task FetchBounded(std::string url, double timeoutSeconds, size_t maxBytes, FetchResult& out);

}  // namespace kst
