#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/bundle/Bundle.h"

namespace kst {

// Downloaded bundles kept on the device, keyed by bundle name and content hash: the entry
// (name, hash) is the file DIRECTORY/name/hash. Storing a new version of a bundle removes the
// older ones. Only bytes that decode as a bundle and have the expected content hash are ever
// stored, and they are written to a temporary file first and then renamed into place, so an
// entry is either complete or absent.
//
// Bundles in use: while a bundle taken from the cache is in use (MarkInUse, or the bundles
// handed out by Load and Track), Clear() refuses to run, as the application expects.
//
// Names that could leave the directory and ill-formed hashes are refused with an error-log
// line. The cache is used from the main thread only.
class DownloadCache {
 public:
  // Opens (creating it when needed) the cache in directory, usually below the persistent data
  // directory. Leftover temporary files of an interrupted store are removed.
  explicit DownloadCache(std::filesystem::path directory);
  ~DownloadCache();
  DownloadCache(const DownloadCache&) = delete;
  DownloadCache& operator=(const DownloadCache&) = delete;

  // False when the directory could not be made; the cache then holds and stores nothing.
  bool ready() const { return ready_; }
  const std::filesystem::path& directory() const { return directory_; }
  // Bytes of all stored entries.
  std::uint64_t occupiedBytes() const { return occupiedBytes_; }

  bool Has(std::string_view name, std::string_view hash) const;
  // The decoded entry, holding a use mark until its last reference goes; null when absent or
  // damaged (a damaged entry is logged and removed, so that it is downloaded again).
  std::shared_ptr<const Bundle> Load(std::string_view name, std::string_view hash);
  // Checks bytes (they must decode as a bundle whose content hash is hash) and stores them as
  // the entry (name, hash). Returns false, with an error-log line, when refused or not written.
  bool Store(std::string_view name, std::string_view hash, std::span<const std::uint8_t> bytes);
  // Removes every entry. Refused (false, with an error-log line) while bundles are in use.
  bool Clear();

  // Use marks by bundle name. Releasing a name that holds no mark is a caller's bug.
  void MarkInUse(std::string_view name);
  void ReleaseInUse(std::string_view name);
  int inUseCount() const;
  // Shares bundle, marked in use under name until its last reference goes. The mark outlives
  // neither the bundle nor this cache.
  std::shared_ptr<const Bundle> Track(std::string_view name, Bundle bundle);

  // The name and hash checks, without logging.
  static bool IsSafeName(std::string_view name);
  static bool IsSafeHash(std::string_view hash);

  // A process-wide cache for code that has no other way to reach it (nullptr when none is set).
  static DownloadCache* Current();
  static void SetCurrent(DownloadCache* cache);

 private:
  struct Uses {
    std::map<std::string, int, std::less<>> byName;
    int total = 0;
  };
  // Checks name and hash, logging a refusal for operation.
  bool Accepts(std::string_view operation, std::string_view name, std::string_view hash) const;
  std::filesystem::path EntryPath(std::string_view name, std::string_view hash) const;
  // Whether the cache directory and the bundle's folder in it are real directories (no link
  // leads out of the data directory).
  bool InsideCache(std::string_view name) const;
  void RemoveOtherVersions(std::string_view name, std::string_view keep);
  void Recount();

  std::filesystem::path directory_;
  bool ready_ = false;
  std::uint64_t occupiedBytes_ = 0;
  std::shared_ptr<Uses> uses_;
  std::uint64_t tempCounter_ = 0;
};

}  // namespace kst
