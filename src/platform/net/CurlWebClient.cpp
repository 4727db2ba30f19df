/*
 * Drives libcurl transfers from the caller's thread: Poll advances them and completes the finished
 * ones, while Wait only sleeps until there is activity or the timeout passes. The transfer table
 * is shared with each request, so it survives the client for as long as a request holds it.
 */
#include "platform/net/CurlWebClient.h"

#include <vector>

#include "platform/net/CurlWebRequest.h"

namespace kst {

CurlWebClient::CurlWebClient() : CurlWebClient(Options{}) {}

CurlWebClient::CurlWebClient(Options options) : transfers_(std::make_shared<CurlTransfers>()) {
  transfers_->options = options;
}

CurlWebClient::~CurlWebClient() {
  // Shutdown() removes the request from the table, so work on a copy.
  std::vector<CurlWebRequest*> open;
  for (auto& [easy, request] : transfers_->inFlight) open.push_back(request);
  for (auto* request : open) request->Shutdown();
}

std::unique_ptr<WebRequest> CurlWebClient::Get(std::string url) {
  // The request joins inFlight only once it is sent, not here.
  return std::make_unique<CurlWebRequest>(transfers_, std::move(url));
}

void CurlWebClient::Poll() {
  if (!transfers_->multi || transfers_->inFlight.empty()) return;
  int running = 0;
  curl_multi_perform(transfers_->multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(transfers_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = transfers_->inFlight.find(message->easy_handle);
    // Complete() removes the easy handle, which invalidates message, so the result is passed by
    // value and message is not touched afterwards.
    if (it != transfers_->inFlight.end()) it->second->Complete(message->data.result);
  }
}

void CurlWebClient::Wait(int timeoutMs) {
  // With nothing in flight there is nothing to wait for.
  if (!transfers_->multi || transfers_->inFlight.empty()) return;
  curl_multi_poll(transfers_->multi, nullptr, 0, timeoutMs, nullptr);
}

size_t CurlWebClient::inFlight() const {
  return transfers_->inFlight.size();
}

}  // namespace kst
