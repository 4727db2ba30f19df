/*
 * Holds the state common to web requests, while subclasses supply the transport through OnSend()
 * and OnAbort() and report its end through Finish().
 */
#include "platform/net/WebRequest.h"

#include <algorithm>

namespace kst {

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

void WebRequest::Send() {
  if (sent_) return;
  sent_ = true;
  OnSend();
}

void WebRequest::Abort() {
  if (done_) return;
  // An unsent request has no transport to stop, but still ends as aborted.
  if (sent_) OnAbort();
  Finish(responseCode_, std::string(kAbortedText));
}

std::string WebRequest::text() const {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::string_view all(reinterpret_cast<const char*>(data_.data()), data_.size());
  if (all.starts_with(kBom)) all.remove_prefix(kBom.size());
  return std::string(all);
}

void WebRequest::ReportProgress(float progress) {
  if (done_) return;
  // Never report 1 before the request is done: "1" means finished to whoever shows progress.
  progress_ = std::clamp(progress, 0.0f, 0.999f);
}

void WebRequest::Finish(long responseCode, std::string error) {
  // The first outcome stands; a later one cannot overwrite its code or error.
  if (done_) return;
  responseCode_ = responseCode;
  error_ = std::move(error);
  progress_ = 1.0f;
  done_ = true;
}

}  // namespace kst
