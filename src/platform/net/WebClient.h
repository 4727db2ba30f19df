#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/net/WebRequest.h"

namespace kst {

// Makes web requests. The frame loop calls Poll() of the current client once per frame; requests
// only advance there, so all their state changes happen on the main thread between frames.
class WebClient {
 public:
  virtual ~WebClient() = default;

  // A GET request for url (http://, https:// or file://), not yet sent.
  virtual std::unique_ptr<WebRequest> Get(std::string url) = 0;
  // Advances every sent request without blocking.
  virtual void Poll() = 0;
  // Blocks until a transfer has something to do or timeoutMs has passed; returns at once when
  // no request is in flight. For tools and the headless runner that have nothing else to do
  // between polls; never called by frame logic.
  virtual void Wait(int timeoutMs) = 0;
  // The requests sent and not yet finished.
  virtual size_t inFlight() const = 0;

  // The process-wide client: the one installed with SetCurrent, else a libcurl client made on
  // first use. Tests install their own.
  static WebClient& Current();
  // Installs client as the current one (nullptr goes back to the libcurl client). The caller
  // keeps ownership and must reset it before destroying the client.
  static void SetCurrent(WebClient* client);
};

}  // namespace kst
