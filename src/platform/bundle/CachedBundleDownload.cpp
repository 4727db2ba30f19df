/*
 * Drives one bundle from cache or network to a decoded result. Send either finishes at once or
 * starts a request; after that the const queries call Advance, which does nothing until the
 * request is done and then checks, decodes and stores its bytes in one go. Every ending goes
 * through Finish, which sets bundle, error and the done flag together.
 */
#include "platform/bundle/CachedBundleDownload.h"

#include <fmt/format.h>

#include "platform/bundle/BundleName.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/core/Log.h"
#include "platform/net/RequestDeadlines.h"
#include "platform/net/WebClient.h"

namespace kst {

CachedBundleDownload::CachedBundleDownload(WebClient& client, DownloadCache* cache, std::string url,
                                           std::string name, std::string hash)
    : client_(client),
      cache_(cache),
      url_(std::move(url)),
      name_(std::move(name)),
      hash_(std::move(hash)) {}

// Defined here because the header only forward-declares WebRequest, and destroying the unique_ptr
// needs the complete type.
CachedBundleDownload::~CachedBundleDownload() = default;

void CachedBundleDownload::Send() {
  if (sent_) return;
  sent_ = true;
  if (!DownloadCache::IsSafeName(name_)) {
    Log::Error(fmt::format("CachedBundleDownload: refused unusable bundle name \"{}\"",
                           PrintableBundleName(name_)));
    Finish(nullptr, fmt::format("\"{}\" is not a usable bundle name", PrintableBundleName(name_)));
    return;
  }
  // Without a hash there is no key to look an entry up by, so the cache is bypassed.
  const bool cacheable = cache_ && cache_->ready() && !hash_.empty();
  if (cacheable && cache_->Has(name_, hash_)) {
    if (auto cached = cache_->Load(name_, hash_)) {
      fromCache_ = true;
      Finish(std::move(cached), {});
      return;
    }
    // A damaged entry was removed by Load; fetch the bundle again.
  }
  request_ = client_.Get(url_);
  // The limits are set before sending; without a listed size, the largest file the reader accepts
  // is the bound.
  request_->SetLimits(
      BundleRequestLimits(listedSize_ > 0 ? listedSize_ : BundleReader::kMaxFileBytes));
  request_->Send();
}

bool CachedBundleDownload::IsDone() const {
  Advance();
  return done_;
}

float CachedBundleDownload::progress() const {
  Advance();
  if (done_) return 1.0f;
  return request_ ? request_->progress() : 0.0f;
}

const std::string& CachedBundleDownload::error() const {
  Advance();
  return error_;
}

std::shared_ptr<const Bundle> CachedBundleDownload::bundle() const {
  Advance();
  return bundle_;
}

// A finished download keeps its result; otherwise it ends with the abort text and no bundle.
void CachedBundleDownload::Abort() {
  if (done_) return;
  if (request_) request_->Abort();
  Finish(nullptr, std::string(WebRequest::kAbortedText));
}

void CachedBundleDownload::Advance() const {
  if (done_ || !request_ || !request_->IsDone()) return;
  // Taking the request out of the member frees it on every return below. The local must stay alive
  // to the end, since bytes refers to its data.
  std::unique_ptr<WebRequest> request = std::move(request_);
  if (!request->error().empty()) {
    Finish(nullptr, request->error());
    return;
  }
  const auto& bytes = request->data();
  if (!hash_.empty()) {
    std::string actual = ContentHash::Of(bytes);
    if (actual != hash_) {
      Finish(nullptr, fmt::format("bundle {}: content hash {} differs from the expected {}", name_,
                                  actual, hash_));
      return;
    }
  }
  std::string why;
  auto decoded = BundleReader::Read(bytes, name_, why);
  if (!decoded) {
    Finish(nullptr, why);
    return;
  }
  if (cache_ && cache_->ready() && !hash_.empty()) {
    // A failed store is logged by the cache; the bundle itself is good and is handed out.
    cache_->Store(name_, hash_, bytes);
    // The use mark is taken even when the store failed. Without a usable cache or a hash, the
    // bundle is shared without a mark.
    Finish(cache_->Track(name_, std::move(*decoded)), {});
  } else {
    Finish(std::make_shared<const Bundle>(std::move(*decoded)), {});
  }
}

void CachedBundleDownload::Finish(std::shared_ptr<const Bundle> bundle, std::string error) const {
  bundle_ = std::move(bundle);
  error_ = std::move(error);
  done_ = true;
}

}  // namespace kst
