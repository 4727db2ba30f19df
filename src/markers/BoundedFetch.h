#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/task/Task.h"

namespace kst {

// A GET of one address through the current web client, bounded for the marker importers and the
// disaster feed: it ends after at most timeoutSeconds of frame time (an address that never
// answers cannot hold it up) and with at most maxBytes of body (a larger response is cut off at
// once instead of filling memory). Both end the request with an error; a failed request keeps no
// body.
class BoundedFetch {
 public:
  BoundedFetch(std::string url, double timeoutSeconds, size_t maxBytes);

  // The frame task of the request; the object must outlive it.
  Task Run();

  const std::string& url() const { return url_; }
  // The body once Run has ended successfully.
  std::vector<std::uint8_t>& body() { return body_; }
  // Why there is no body (empty on success).
  const std::string& error() const { return error_; }
  bool Ok() const { return error_.empty(); }

 private:
  std::string url_;
  double timeoutSeconds_;
  size_t maxBytes_;
  std::vector<std::uint8_t> body_;
  std::string error_;
};

}  // namespace kst
