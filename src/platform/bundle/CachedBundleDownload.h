#pragma once

#include <memory>
#include <string>

#include "platform/bundle/Bundle.h"
#include "platform/net/Download.h"

namespace kst {

class DownloadCache;
class WebClient;
class WebRequest;

// Fetches one bundle through the download cache: when the cache holds (name, hash), the bundle
// comes from there and no request is made; otherwise it is downloaded from url, its content hash
// checked against hash, decoded, stored in the cache and handed out.
//
// It advances whenever it is asked (IsDone(), progress(), error(), bundle()), after the web
// client's Poll(). Failures end it with an error text: the request's ("HTTP/1.1 404 Not Found"),
// a hash mismatch, or the reason the bytes are no bundle. An empty hash means "no version
// known": the bundle is downloaded and decoded but neither checked nor cached.
class CachedBundleDownload : public Download {
 public:
  // cache may be null (no caching). client and cache must outlive the download.
  CachedBundleDownload(WebClient& client, DownloadCache* cache, std::string url, std::string name,
                       std::string hash);
  ~CachedBundleDownload() override;
  CachedBundleDownload(const CachedBundleDownload&) = delete;
  CachedBundleDownload& operator=(const CachedBundleDownload&) = delete;

  // The bundle file's size as the manifest lists it (0: not listed): the download is cut off
  // beyond it. Only before Send.
  void SetListedSize(std::uint64_t bytes) { listedSize_ = bytes; }
  // Looks in the cache (finishing at once on a hit) or starts the request. Once only.
  void Send();

  const std::string& url() const override { return url_; }
  const std::string& name() const { return name_; }
  const std::string& hash() const { return hash_; }
  bool IsDone() const override;
  float progress() const override;
  const std::string& error() const override;
  void Abort() override;

  // The bundle once done without error (null otherwise). A bundle of the cache holds a use mark
  // there as long as it is referenced.
  std::shared_ptr<const Bundle> bundle() const;
  // Whether the bundle came from the cache without a request.
  bool fromCache() const { return fromCache_; }

 private:
  // Takes the finished request's bytes through checking, decoding and storing.
  void Advance() const;
  void Finish(std::shared_ptr<const Bundle> bundle, std::string error) const;

  WebClient& client_;
  DownloadCache* cache_;
  std::string url_, name_, hash_;
  std::uint64_t listedSize_ = 0;
  bool sent_ = false;
  bool fromCache_ = false;
  // Advancing happens inside the const queries, so the result state is mutable.
  mutable std::unique_ptr<WebRequest> request_;
  mutable std::shared_ptr<const Bundle> bundle_;
  mutable std::string error_;
  mutable bool done_ = false;
};

}  // namespace kst
