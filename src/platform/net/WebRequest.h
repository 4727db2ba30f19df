#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Download.h"

namespace kst {

// One GET request into memory, made by a WebClient. It does nothing until Send(); after that the
// client's Poll() (once per frame) moves it on until IsDone(). Destroying a request in flight
// stops its transfer, so a request can be dropped at any time.
//
// Failures: error() holds a network error text ("Cannot connect to destination host", ...) or,
// for an HTTP status of 400 and above, the status line such as "HTTP/1.1 404 Not Found"; data()
// then holds whatever body arrived.
class WebRequest : public Download {
 public:
  static constexpr std::string_view kAbortedText = "Request aborted";

  // Bounds of one request beyond the client's own: at most maxBytes of body (counted after any
  // content decoding, so a compressed bomb is cut off as it expands), and done within
  // deadlineSeconds of Send however slowly the bytes trickle in. Zero leaves a bound to the
  // client. A request past a bound ends with an error and keeps no body.
  struct Limits {
    std::uint64_t maxBytes = 0;
    double deadlineSeconds = 0;
  };

  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Sets the bounds; only before Send.
  void SetLimits(Limits limits) { limits_ = limits; }
  const Limits& limits() const { return limits_; }
  // Starts the transfer; a second call does nothing.
  void Send();
  bool isSent() const { return sent_; }

  const std::string& url() const override { return url_; }
  bool IsDone() const override { return done_; }
  float progress() const override { return progress_; }
  const std::string& error() const override { return error_; }
  void Abort() override;

  // HTTP status of the response (0 for file:// addresses and when no response arrived).
  long responseCode() const { return responseCode_; }
  // The body received so far (complete once done).
  const std::vector<std::uint8_t>& data() const { return data_; }
  // The body as UTF-8 text, without a leading byte-order mark.
  std::string text() const;

 protected:
  explicit WebRequest(std::string url);

  // Starts the transport. May call Finish() at once (for example when the address is unusable).
  virtual void OnSend() = 0;
  // Stops the transport of a sent request that is not done; Finish() follows from Abort().
  virtual void OnAbort() = 0;

  std::vector<std::uint8_t>& mutableData() { return data_; }
  // Progress while running; kept below 1 until Finish().
  void ReportProgress(float progress);
  // Ends the request: done, progress 1, the response code and the error text (empty = success).
  void Finish(long responseCode, std::string error);

 private:
  std::string url_;
  Limits limits_;
  std::vector<std::uint8_t> data_;
  std::string error_;
  long responseCode_ = 0;
  float progress_ = 0.0f;
  bool sent_ = false;
  bool done_ = false;
};

}  // namespace kst
