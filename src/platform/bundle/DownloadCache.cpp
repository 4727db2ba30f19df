/*
 * Keeps bundle files on disk under name/hash and counts both their bytes and the bundles in use.
 * Reads and writes first check the name and hash, then that the folders are real directories, and
 * only then touch the entry. Load and Store both verify hash and decoding, so a file changed on
 * disk is noticed when it is next loaded. The byte total is adjusted on each store or removal and
 * rebuilt from disk at opening and after clearing, while use marks live in a shared table that
 * bundle deleters also hold.
 */
#include "platform/bundle/DownloadCache.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>

#include "platform/bundle/BundleName.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/FileBytes.h"
#include "platform/core/Log.h"

namespace kst {
namespace fs = std::filesystem;
namespace {

DownloadCache* g_current = nullptr;

constexpr std::string_view kTempSuffix = ".tmp";

// The leading dot keeps these apart from entries, whose names are hex digits only.
bool IsTempFile(const fs::path& p) {
  std::string name = p.filename().string();
  return name.starts_with('.') && name.ends_with(kTempSuffix);
}

// An absent or unreadable file counts as 0, so callers can subtract the result without a separate
// check.
std::uint64_t FileSize(const fs::path& p) {
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  return ec ? 0 : size;
}

}  // namespace

DownloadCache::DownloadCache(fs::path directory)
    : directory_(std::move(directory)), uses_(std::make_shared<Uses>()) {
  std::error_code ec;
  fs::create_directories(directory_, ec);
  ready_ = fs::is_directory(directory_, ec);
  if (!ready_) {
    Log::Error(
        fmt::format("DownloadCache: cannot use {} as the cache directory", directory_.string()));
    return;
  }
  // A link planted in place of the directory would have the cache store, clear and remove
  // files wherever it points.
  if (!IsRealDirectoryBelow(directory_.parent_path(), directory_)) {
    ready_ = false;
    Log::Error(
        fmt::format("DownloadCache: {} is a symbolic link, not a directory; the cache is "
                    "not used",
                    directory_.string()));
    return;
  }
  // Covers the bundle folders too, where Store puts its temporary files. This runs before the
  // count so that leftovers are not included in it.
  for (auto it = fs::recursive_directory_iterator(directory_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && IsTempFile(it->path())) fs::remove(it->path(), ec);
  }
  Recount();
}

DownloadCache::~DownloadCache() {
  // Clears the process-wide pointer only if it refers to this cache; another one set since then
  // stays.
  if (g_current == this) g_current = nullptr;
}

bool DownloadCache::IsSafeName(std::string_view name) {
  return IsSafeBundleName(name);
}

bool DownloadCache::IsSafeHash(std::string_view hash) {
  return ContentHash::IsWellFormed(hash);
}

// The refused text is logged in its printable form, since it may hold arbitrary characters.
bool DownloadCache::Accepts(std::string_view operation, std::string_view name,
                            std::string_view hash) const {
  if (!IsSafeName(name)) {
    Log::Error(fmt::format("DownloadCache: {} refused: unusable bundle name \"{}\"", operation,
                           PrintableBundleName(name)));
    return false;
  }
  if (!IsSafeHash(hash)) {
    Log::Error(fmt::format("DownloadCache: {} refused: \"{}\" is not a content hash", operation,
                           PrintableBundleName(hash)));
    return false;
  }
  return true;
}

fs::path DownloadCache::EntryPath(std::string_view name, std::string_view hash) const {
  return directory_ / std::string(name) / std::string(hash);
}

// Tells only that a regular file is there. Its content is checked by Load, which can still return
// null after a true answer here.
bool DownloadCache::Has(std::string_view name, std::string_view hash) const {
  if (!ready_ || !Accepts("lookup", name, hash)) return false;
  return InsideCache(name) && IsRegularFileHere(EntryPath(name, hash));
}

// Both levels are checked on each call, because either directory can be replaced by a link while
// the cache is open.
bool DownloadCache::InsideCache(std::string_view name) const {
  return IsRealDirectoryBelow(directory_.parent_path(), directory_) &&
         IsRealDirectoryBelow(directory_, directory_ / std::string(name));
}

std::shared_ptr<const Bundle> DownloadCache::Load(std::string_view name, std::string_view hash) {
  if (!ready_ || !Accepts("load", name, hash)) return nullptr;
  fs::path path = EntryPath(name, hash);
  std::error_code ec;
  if (!InsideCache(name) || !IsRegularFileHere(path)) return nullptr;
  // Measured before reading, because the size is needed for the total after a damaged file has
  // been removed.
  const std::uint64_t size = FileSize(path);
  // A stored entry never exceeds what the reader accepts; a larger file is damage.
  constexpr std::uint64_t kMaxFileBytes = BundleReader::kMaxFileBytes;
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::optional<Bundle> bundle;
  if (ReadFileBytes(path, bytes, error, kMaxFileBytes)) {
    // The name promises the content: an entry replaced by another bundle (valid as it may be)
    // is damage like any other.
    if (const std::string actual = ContentHash::Of(bytes); actual != hash) {
      error = fmt::format("its content hash is {}", actual);
    } else {
      bundle = BundleReader::Read(bytes, std::string(name), error);
    }
  }
  if (!bundle) {
    Log::Error(fmt::format("DownloadCache: removed damaged entry {}/{}: {}", name, hash, error));
    // The total drops only if a file was really removed. Capping the amount at the current total
    // keeps the unsigned value from wrapping below zero.
    if (fs::remove(path, ec)) occupiedBytes_ -= std::min(occupiedBytes_, size);
    return nullptr;
  }
  return Track(name, std::move(*bundle));
}

bool DownloadCache::Store(std::string_view name, std::string_view hash,
                          std::span<const std::uint8_t> bytes) {
  if (!Accepts("store", name, hash)) return false;
  if (!ready_) {
    Log::Error(fmt::format("DownloadCache: store of {} refused: cache not ready", name));
    return false;
  }
  std::string actual = ContentHash::Of(bytes);
  if (actual != hash) {
    Log::Error(fmt::format("DownloadCache: not storing {}: content hash is {}, expected {}", name,
                           actual, hash));
    return false;
  }
  std::string error;
  // Decoded only as a test and then dropped; a matching hash alone does not show that the bytes
  // are a bundle.
  if (!BundleReader::Read(bytes, std::string(name), error)) {
    Log::Error(fmt::format("DownloadCache: not storing {}: {}", name, error));
    return false;
  }
  std::error_code ec;
  fs::path folder = directory_ / std::string(name);
  // The result is not looked at here: the check below fails if the folder does not exist or is a
  // link.
  fs::create_directories(folder, ec);
  if (!InsideCache(name)) {
    Log::Error(fmt::format("DownloadCache: cannot store {}: {} is not a directory of the cache",
                           name, folder.string()));
    return false;
  }
  fs::path target = EntryPath(name, hash);
  // The temporary file sits in the target's own folder, so the rename stays on one file system and
  // can replace the entry in one step. Process id and counter keep names apart, as in
  // ".HASH.4321.1.tmp" for the first store of process 4321.
  fs::path temp =
      folder / fmt::format(".{}.{}.{}{}", hash, ::getpid(), ++tempCounter_, kTempSuffix);
  std::string why;
  if (!WriteFileBytes(temp, bytes, why)) {
    fs::remove(temp, ec);
    Log::Error(fmt::format("DownloadCache: {}", why));
    return false;
  }
  // Must be read before the rename, which puts the new file in the old one's place. It is 0 for a
  // new entry.
  std::uint64_t replaced = FileSize(target);
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    Log::Error(fmt::format("DownloadCache: cannot store {}: {}", target.string(), ec.message()));
    return false;
  }
  // With 100 bytes occupied, a 30-byte file replaced by 50 bytes gives 100 - 30 + 50 = 120.
  occupiedBytes_ = occupiedBytes_ - std::min(occupiedBytes_, replaced) + bytes.size();
  // Older versions go only after the new one is in place, so a failed store leaves them usable.
  RemoveOtherVersions(name, hash);
  return true;
}

void DownloadCache::RemoveOtherVersions(std::string_view name, std::string_view keep) {
  if (!InsideCache(name)) return;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(directory_ / std::string(name), ec)) {
    // Temporary files are passed over, as they were not added to the total by a store.
    if (item.path().filename() == keep || IsTempFile(item.path())) continue;
    std::uint64_t size = FileSize(item.path());
    if (fs::remove(item.path(), ec)) occupiedBytes_ -= std::min(occupiedBytes_, size);
  }
}

bool DownloadCache::Clear() {
  if (!ready_) {
    Log::Error("DownloadCache: not cleared: cache not ready");
    return false;
  }
  // Checked again, since the directory may have been replaced after the cache was opened and
  // everything below it is about to be deleted.
  if (!IsRealDirectoryBelow(directory_.parent_path(), directory_)) {
    Log::Error(fmt::format("DownloadCache: not cleared: {} is no longer a directory of its own",
                           directory_.string()));
    return false;
  }
  if (uses_->total > 0) {
    Log::Error(fmt::format("DownloadCache: not cleared: {} cached bundle(s) in use", uses_->total));
    return false;
  }
  bool ok = true;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(directory_, ec)) {
    // A separate error code per entry lets the loop go on after a failure and still report it in
    // the result.
    std::error_code removeError;
    fs::remove_all(item.path(), removeError);
    ok = ok && !removeError;
  }
  // Counts what is really left, which also keeps the total right after a partial removal.
  Recount();
  if (!ok || ec) Log::Error("DownloadCache: not every entry could be removed");
  return ok && !ec;
}

void DownloadCache::Recount() {
  occupiedBytes_ = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(directory_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (IsRegularFileHere(it->path())) occupiedBytes_ += FileSize(it->path());
  }
}

// Marks add up: two for one name and one for another make a total of 3, and each needs its own
// release.
void DownloadCache::MarkInUse(std::string_view name) {
  auto it = uses_->byName.find(name);
  if (it == uses_->byName.end()) it = uses_->byName.emplace(std::string(name), 0).first;
  ++it->second;
  ++uses_->total;
}

void DownloadCache::ReleaseInUse(std::string_view name) {
  auto it = uses_->byName.find(name);
  KST_ASSERT(it != uses_->byName.end(), "DownloadCache::ReleaseInUse: bundle not marked in use");
  // A name is dropped with its last mark, so names in the table have a count of at least 1.
  if (--it->second == 0) uses_->byName.erase(it);
  --uses_->total;
}

int DownloadCache::inUseCount() const {
  return uses_->total;
}

// Takes the mark first and moves the bundle to the heap; the deleter gives the mark back when the
// last reference goes, so callers must not release it themselves.
std::shared_ptr<const Bundle> DownloadCache::Track(std::string_view name, Bundle bundle) {
  MarkInUse(name);
  // The deleter shares the use table, not the cache, so a bundle may outlive the cache.
  return std::shared_ptr<const Bundle>(new Bundle(std::move(bundle)),
                                       [uses = uses_, key = std::string(name)](const Bundle* b) {
                                         delete b;
                                         auto it = uses->byName.find(key);
                                         if (it != uses->byName.end() && --it->second == 0)
                                           uses->byName.erase(it);
                                         --uses->total;
                                       });
}

DownloadCache* DownloadCache::Current() {
  return g_current;
}

// The pointer is not owned: whoever sets it keeps the cache alive, and null unsets it.
void DownloadCache::SetCurrent(DownloadCache* cache) {
  g_current = cache;
}

}  // namespace kst
