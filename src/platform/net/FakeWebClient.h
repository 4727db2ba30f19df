#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/WebClient.h"

namespace kst {

struct FakeTransfers;

// An in-process web client for tests: canned responses by address, completion under the test's
// control, and a record of every request sent. An address without a canned response answers
// "HTTP/1.1 404 Not Found".
class FakeWebClient : public WebClient {
 public:
  FakeWebClient();
  ~FakeWebClient() override;
  FakeWebClient(const FakeWebClient&) = delete;
  FakeWebClient& operator=(const FakeWebClient&) = delete;

  // Canned answers. A status of 400 and above makes the request fail with its status line.
  void Respond(const std::string& url, std::vector<std::uint8_t> body, long code = 200);
  void Respond(const std::string& url, std::string_view body, long code = 200);
  // The request fails with a network error text and no response (status 0).
  void RespondWithError(const std::string& url, std::string error);

  // With auto-completion on (the default), a sent request completes at the next Poll().
  // With it off, requests complete only through Complete()/CompleteAll().
  void SetAutoComplete(bool on) { autoComplete_ = on; }
  // Completes the sent requests for url (or all sent requests); returns how many completed.
  int Complete(const std::string& url);
  int CompleteAll();
  // Sets the progress that the requests in flight for url report.
  void SetProgress(const std::string& url, float progress);

  // How many requests for url were sent, all sent addresses in order, and how many are open.
  int SentCount(const std::string& url) const;
  const std::vector<std::string>& sentUrls() const;
  size_t inFlight() const override;

  std::unique_ptr<WebRequest> Get(std::string url) override;
  void Poll() override;
  void Wait(int) override {}

 private:
  struct Canned {
    long code = 200;
    std::vector<std::uint8_t> body;
    std::string error;
  };
  int CompleteMatching(const std::string* url);

  std::shared_ptr<FakeTransfers> transfers_;
  std::map<std::string, Canned> canned_;
  bool autoComplete_ = true;
};

}  // namespace kst
