// A bundle stored in a download cache in a temporary directory, made once for a benchmark file
// and removed with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/DownloadCache.h"

namespace kst::bench {

class CachedBundle {
 public:
  // Stores `bytes` as the bundle `name` in a cache at `cacheSubdir` below a new temporary
  // directory (the directory itself when `cacheSubdir` is empty).
  CachedBundle(std::string name, std::vector<std::uint8_t> bytes,
               const std::filesystem::path& cacheSubdir = {});
  ~CachedBundle();
  CachedBundle(const CachedBundle&) = delete;
  CachedBundle& operator=(const CachedBundle&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  const std::string& name() const { return name_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  const std::string& hash() const { return hash_; }
  DownloadCache& cache() { return *cache_; }

 private:
  std::filesystem::path dir_;
  std::string name_;
  std::vector<std::uint8_t> bytes_;
  std::string hash_;
  std::unique_ptr<DownloadCache> cache_;
};

}  // namespace kst::bench
