/*
 * Hashes the given bytes and stores them in a cache under a fresh temporary directory, which the
 * destructor deletes.
 */
#include "CachedBundle.h"

#include <stdlib.h>

#include "platform/bundle/ContentHash.h"
#include "platform/core/Log.h"

namespace kst::bench {

namespace fs = std::filesystem;

// The hash is taken from the member, as the parameter has already been moved from.
CachedBundle::CachedBundle(std::string name, std::vector<std::uint8_t> bytes,
                           const fs::path& cacheSubdir)
    : name_(std::move(name)), bytes_(std::move(bytes)), hash_(ContentHash::Of(bytes_)) {
  Log::SetEcho(false);
  std::string pattern = (fs::temp_directory_path() / "kestrane-bench-XXXXXX").string();
  dir_ = ::mkdtemp(pattern.data());
  cache_ = std::make_unique<DownloadCache>(cacheSubdir.empty() ? dir_ : dir_ / cacheSubdir);
  cache_->Store(name_, hash_, bytes_);
}

CachedBundle::~CachedBundle() {
  // The cache goes first, while its directory still exists.
  cache_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

}  // namespace kst::bench
