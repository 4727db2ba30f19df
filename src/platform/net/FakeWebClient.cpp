/*
 * Plays the part of a network in memory: a request enters a shared list when sent and leaves it
 * when it is answered, aborted or destroyed. Answers are stored by address and looked up only on
 * completion, which Poll() triggers when auto-completion is on and the Complete calls trigger at
 * will. The client and its requests share ownership of the list, so either may be destroyed first.
 */
#include "platform/net/FakeWebClient.h"

#include <algorithm>
#include <vector>

#include "platform/net/HttpStatus.h"

namespace kst {

class FakeWebRequest;

struct FakeTransfers {
  std::vector<FakeWebRequest*> inFlight;  // in the order they were sent
  // Completion and aborts leave this record alone, so SentCount() also counts requests that have
  // ended.
  std::vector<std::string> sent;
};

// A request that the fake client completes from its canned answers.
class FakeWebRequest final : public WebRequest {
 public:
  FakeWebRequest(std::shared_ptr<FakeTransfers> transfers, std::string url)
      : WebRequest(std::move(url)), transfers_(std::move(transfers)) {}
  ~FakeWebRequest() override { Leave(); }

  // An error text takes precedence over the code and ends the request with status 0. Otherwise a
  // code of 400 and above fails: 404 without a status line becomes "HTTP/1.1 404 Not Found".
  void Answer(long code, const std::vector<std::uint8_t>& body, const std::string& error) {
    Leave();
    mutableData() = body;
    if (!error.empty()) {
      Finish(0, error);
    } else {
      Finish(code, code >= 400 ? HttpErrorText({}, code) : std::string());
    }
  }
  void SetProgress(float progress) { ReportProgress(progress); }

 private:
  void OnSend() override {
    transfers_->inFlight.push_back(this);
    transfers_->sent.push_back(url());
  }
  void OnAbort() override { Leave(); }
  // Does nothing for a request not in the list, so the destructor may call it for one unsent or
  // already finished.
  void Leave() { std::erase(transfers_->inFlight, this); }

  std::shared_ptr<FakeTransfers> transfers_;
};

FakeWebClient::FakeWebClient() : transfers_(std::make_shared<FakeTransfers>()) {}

FakeWebClient::~FakeWebClient() {
  // Requests that outlive the client end like the real client's: as shut down.
  for (auto* request : std::vector(transfers_->inFlight)) {
    request->Answer(0, {}, "Web client shut down");
  }
}

void FakeWebClient::Respond(const std::string& url, std::vector<std::uint8_t> body, long code) {
  // Replaces an earlier answer for the address and serves requests already in flight as well.
  canned_[url] = Canned{code, std::move(body), {}};
}

void FakeWebClient::Respond(const std::string& url, std::string_view body, long code) {
  Respond(url, std::vector<std::uint8_t>(body.begin(), body.end()), code);
}

void FakeWebClient::RespondWithError(const std::string& url, std::string error) {
  canned_[url] = Canned{0, {}, std::move(error)};
}

int FakeWebClient::Complete(const std::string& url) {
  return CompleteMatching(&url);
}

int FakeWebClient::CompleteAll() {
  return CompleteMatching(nullptr);
}

int FakeWebClient::CompleteMatching(const std::string* url) {
  int completed = 0;
  // Loops over a copy, because Answer() takes each request out of the shared list.
  for (auto* request : std::vector(transfers_->inFlight)) {
    if (url && request->url() != *url) continue;
    auto it = canned_.find(request->url());
    if (it == canned_.end()) {
      request->Answer(404, {}, {});
    } else {
      request->Answer(it->second.code, it->second.body, it->second.error);
    }
    ++completed;
  }
  return completed;
}

void FakeWebClient::SetProgress(const std::string& url, float progress) {
  for (auto* request : transfers_->inFlight) {
    if (request->url() == url) request->SetProgress(progress);
  }
}

int FakeWebClient::SentCount(const std::string& url) const {
  return static_cast<int>(std::count(transfers_->sent.begin(), transfers_->sent.end(), url));
}

const std::vector<std::string>& FakeWebClient::sentUrls() const {
  return transfers_->sent;
}

size_t FakeWebClient::inFlight() const {
  return transfers_->inFlight.size();
}

std::unique_ptr<WebRequest> FakeWebClient::Get(std::string url) {
  return std::make_unique<FakeWebRequest>(transfers_, std::move(url));
}

void FakeWebClient::Poll() {
  if (autoComplete_) CompleteAll();
}

}  // namespace kst
