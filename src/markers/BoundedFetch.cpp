/*
 * Starts one GET and polls it once per frame until it finishes, outgrows its byte limit or passes
 * its deadline. The result is then settled as either a body or an error, and both are cleared at
 * the start of a run.
 */
#include "markers/BoundedFetch.h"

#include <memory>

#include "platform/core/Clock.h"
#include "platform/net/WebClient.h"
#include "platform/text/NumberFormatter.h"

namespace kst {

BoundedFetch::BoundedFetch(std::string url, double timeoutSeconds, size_t maxBytes)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds), maxBytes_(maxBytes) {}

Task BoundedFetch::Run() {
  body_.clear();
  error_.clear();
  const std::shared_ptr<WebRequest> request = WebClient::Current().Get(url_);
  request->Send();
  const double deadline = Clock::Current().timeSinceStart() + timeoutSeconds_;
  bool timedOut = false;
  bool tooLarge = false;
  while (!request->IsDone()) {
    tooLarge = request->data().size() > maxBytes_;
    timedOut = Clock::Current().timeSinceStart() >= deadline;
    if (tooLarge || timedOut) break;
    co_await NextFrame{};
  }
  if (!request->IsDone()) request->Abort();
  // tooLarge is set only while the request is pending, so a response that completed between two
  // polls is measured again here, unless it failed with an error of its own.
  if (tooLarge || (request->error().empty() && request->data().size() > maxBytes_)) {
    error_ = "response larger than " + std::to_string(maxBytes_) + " bytes";
  } else if (timedOut) {
    error_ = "no answer within " + NumberFormatter::Shortest(timeoutSeconds_) + " s";
  } else if (!request->error().empty()) {
    error_ = request->error();
  } else {
    body_ = request->data();
  }
}

}  // namespace kst
