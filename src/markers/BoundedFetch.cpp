#include "markers/BoundedFetch.h"

#include <memory>

#include "platform/core/Clock.h"
#include "platform/net/WebClient.h"
#include "platform/text/NumberFormatter.h"

namespace kst {

Task FetchBounded(std::string url, double timeoutSeconds, size_t maxBytes, FetchResult& out) {
  out = FetchResult{};
  const std::shared_ptr<WebRequest> request = WebClient::Current().Get(std::move(url));
  request->Send();
  const double deadline = Clock::Current().timeSinceStart() + timeoutSeconds;
  bool timedOut = false;
  bool tooLarge = false;
  co_await Until{[&] {
    if (request->IsDone()) return true;
    tooLarge = request->data().size() > maxBytes;
    timedOut = Clock::Current().timeSinceStart() >= deadline;
    return tooLarge || timedOut;
  }};
  if (!request->IsDone()) request->Abort();
  if (tooLarge || (request->error().empty() && request->data().size() > maxBytes)) {
    out.error = "response larger than " + std::to_string(maxBytes) + " bytes";
  } else if (timedOut) {
    out.error = "no answer within " + NumberFormatter::Shortest(timeoutSeconds) + " s";
  } else if (!request->error().empty()) {
    out.error = request->error();
  } else {
    out.body = request->data();
  }
}

}  // namespace kst
