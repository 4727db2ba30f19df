#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/net/CurlWebClient.h"
#include "platform/net/WebRequest.h"

namespace kst {

class CurlWebRequest;

// What a CurlWebClient and its requests share: the multi handle and the requests in flight.
// Held by the client and by every request, so either side may go first.
struct CurlTransfers {
  CurlWebClient::Options options;
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, CurlWebRequest*> inFlight;

  CurlTransfers();
  ~CurlTransfers();
  CurlTransfers(const CurlTransfers&) = delete;
  CurlTransfers& operator=(const CurlTransfers&) = delete;
};

// A WebRequest carried by one libcurl easy handle in the shared multi handle.
class CurlWebRequest final : public WebRequest {
 public:
  CurlWebRequest(std::shared_ptr<CurlTransfers> transfers, std::string url);
  ~CurlWebRequest() override;

  // Called by the client's Poll() when libcurl reports the transfer finished.
  void Complete(CURLcode result);
  // Called by the client's destructor for a request still in flight.
  void Shutdown();

 private:
  void OnSend() override;
  void OnAbort() override;
  // Takes the easy handle out of the multi handle and frees it.
  void Release();
  // The body bound: the request's own, within the client's.
  std::uint64_t maxBytes() const;

  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

  std::shared_ptr<CurlTransfers> transfers_;
  CURL* easy_ = nullptr;
  std::string statusLine_;
  bool tooLarge_ = false;
};

}  // namespace kst
