#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/WebClient.h"

namespace kst {

struct CurlTransfers;

// The real web client: libcurl's multi interface, serving http://, https:// and file://
// addresses. Poll() runs curl_multi_perform once, which never blocks; no thread of ours is
// involved (libcurl may resolve host names on a helper thread of its own).
//
// Requests may outlive the client: destroying the client ends every request in flight with
// the error "Web client shut down".
class CurlWebClient : public WebClient {
 public:
  struct Options {
    long connectTimeoutSeconds = 10;
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is given up.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    long maxRedirects = 10;
    // Larger responses end with the error "Response too large" instead of filling memory.
    std::uint64_t maxResponseBytes = std::uint64_t{1} << 30;
  };

  CurlWebClient();
  explicit CurlWebClient(Options options);
  ~CurlWebClient() override;
  CurlWebClient(const CurlWebClient&) = delete;
  CurlWebClient& operator=(const CurlWebClient&) = delete;

  std::unique_ptr<WebRequest> Get(std::string url) override;
  void Poll() override;
  void Wait(int timeoutMs) override;

  // Number of sent requests that are not done yet.
  size_t inFlight() const override;

 private:
  std::shared_ptr<CurlTransfers> transfers_;
};

}  // namespace kst
