/*
 * Loads bundles by name, counts their users and hands out operations that wait for them.
 * Initialize must come first, since other bundles need the manifest it fetches. A request puts a
 * download in m_DownloadingWWWs; each frame Update moves finished ones that are still wanted to
 * m_LoadedAssetBundles, or notes their failure in m_DownloadingErrors, and then lets the waiting
 * operations look there through GetLoadedAssetBundle. m_Dependencies records which further bundles
 * a bundle waits for, and unloading follows the same record. These tables are shared by the whole
 * program.
 */
#include "core/AssetBundleManager.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "core/ApplicationData.h"
#include "core/AssetBundleLoadLevelOperation.h"
#include "core/BundlePlatform.h"
#include "platform/bundle/BundleName.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/CachedBundleDownload.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/bundle/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/net/RequestDeadlines.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"

namespace kst {
namespace {

constexpr std::string_view kLogPrefix = "[AssetBundleManager] ";
// The manifest bundle lists a few hundred bundles (its manifest text is bounded to 4 MiB).
constexpr std::uint64_t kMaxManifestBundleBytes = std::uint64_t{8} << 20;
constexpr const char* kCacheFolder = "BundleCache";
// The position a variant that is not among the active ones counts as.
constexpr int kUnlistedVariant = INT_MAX - 1;

// A text with n separators gives n + 1 parts, empty ones included, so even an empty text yields
// one part and front() and back() are valid on the result. The parts are views into the text,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Percent-encodes every byte but the unreserved ones of an address (letters, digits, "-", "_",
// ".", "~").
std::string EscapeUrl(std::string_view text) {
  std::string out;
  // Unsigned, so that a byte above 127 is formatted as two hex digits: 0xC3 becomes "%C3", where a
  // signed char could give a negative number.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
    out += unreserved ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
  }
  return out;
}

}  // namespace

// ----- Set-up -----

void AssetBundleManager::SetSourceAssetBundleURL(const std::string& absolutePath) {
  // Nothing is put between the two, so absolutePath has to end with its own separator: "base/" and
  // a platform name "P" give "base/P/", while "base" would give "baseP/".
  m_BaseDownloadingURL = absolutePath + BundlePlatform::GetPlatformName() + "/";
}

std::shared_ptr<AssetBundleLoadManifestOperation> AssetBundleManager::Initialize() {
  return Initialize(BundlePlatform::GetPlatformName());
}

std::shared_ptr<AssetBundleLoadManifestOperation> AssetBundleManager::Initialize(
    const std::string& manifestAssetBundleName) {
  // The node carries the component whose Update drives downloads and operations. It is made
  // persistent so that a scene loaded in place of the open ones does not take it away.
  Node* node = Node::Create(kNodeName);
  node->AddComponent<AssetBundleManager>();
  Engine::Get().MakePersistent(node);

  // The address is built from m_BaseDownloadingURL during this call, so SetSourceAssetBundleURL
  // has to come before it. The flag lets this load pass although there is no manifest yet.
  LoadAssetBundle(manifestAssetBundleName, true);
  auto operation = std::make_shared<AssetBundleLoadManifestOperation>(
      manifestAssetBundleName, kManifestAssetName, BundleAssetType::Manifest);
  m_InProgressOperations.push_back(operation);
  return operation;
}

// A cache that is already current is used as it is. Otherwise one is made, owned by ownedCache_
// and made current, so that later calls return at the first line while it stays so.
DownloadCache& AssetBundleManager::Cache() {
  if (DownloadCache* current = DownloadCache::Current()) return *current;
  ownedCache_ = std::make_unique<DownloadCache>(
      std::filesystem::path(Environment::Current().persistentDataPath()) / kCacheFolder);
  DownloadCache::SetCurrent(ownedCache_.get());
  return *ownedCache_;
}

std::string AssetBundleManager::OfflineManifestPath() {
  return (std::filesystem::path(Environment::Current().persistentDataPath()) /
          BundlePlatform::GetPlatformName())
      .string();
}

// "file://" + every segment of the persistent data directory, percent-encoded, followed by "/"
// + the platform folder: blanks, "%", "#" and the like in a directory name stay part of it.
std::string AssetBundleManager::OfflineManifestAddress() {
  std::string address = "file://";
  // A leading separator survives the split: "/my data" has the parts "" and "my data", which
  // append "/" and "my%20data/". Escaping the whole path at once would turn the separators into
  // "%2F".
  for (std::string_view segment : Split(Environment::Current().persistentDataPath(), '/'))
    address += EscapeUrl(segment) + '/';
  return address + BundlePlatform::GetPlatformName();
}

void AssetBundleManager::ResetState() {
  OfflineMode = false;
  ClearCache = false;
  m_LogMode = LogMode::JustErrors;
  m_BaseDownloadingURL.clear();
  m_ActiveVariants.clear();
  m_AssetBundleManifest.reset();
  m_LoadedAssetBundles.clear();
  m_DownloadingWWWs.clear();
  m_DownloadingErrors.clear();
  m_InProgressOperations.clear();
  m_Dependencies.clear();
  m_UnwantedDownloads.clear();
  // Comes after the downloads are dropped, because each cached download was given a pointer to the
  // cache in use, which may be this one.
  ownedCache_.reset();
}

// Errors are written in every mode, information and warnings only when m_LogMode is All. The
// logger is named kst::Log because plain Log means this method here.
void AssetBundleManager::Log(LogType logType, std::string_view text) {
  if (logType == LogType::Error) {
    kst::Log::Error(std::string(kLogPrefix) + std::string(text));
  } else if (m_LogMode == LogMode::All) {
    kst::Log::Info(std::string(kLogPrefix) + std::string(text));
  }
}

// ----- Loading bundles -----

void AssetBundleManager::LoadAssetBundle(const std::string& assetBundleName, bool isManifest) {
  Log(LogType::Info,
      std::string("Loading Asset Bundle ") + (isManifest ? "Manifest: " : ": ") + assetBundleName);
  // Hashes, sizes and dependencies come from the manifest, so without one only the manifest bundle
  // itself can be requested.
  if (!isManifest && !m_AssetBundleManifest) {
    Log(LogType::Error, kPleaseInitialize);
    return;
  }
  const bool alreadyProcessed = LoadAssetBundleInternal(assetBundleName, isManifest);
  // A bundle still on its way whose dependencies an abandoned load gave back asks for them again.
  if (!isManifest && (!alreadyProcessed || (m_DownloadingWWWs.contains(assetBundleName) &&
                                            !m_Dependencies.contains(assetBundleName))))
    LoadDependencies(assetBundleName);
}

// Returns false only when a new download was started, which tells LoadAssetBundle to ask for the
// dependencies as well; a loaded, running or refused bundle gives true. A load with isManifest
// false reads m_AssetBundleManifest unchecked, so both callers make sure beforehand that it is
// set.
bool AssetBundleManager::LoadAssetBundleInternal(const std::string& assetBundleName,
                                                 bool isManifest) {
  const Environment& environment = Environment::Current();
  // The bundle is wanted again, so a download that an abandoned load left running will be kept
  // when it ends.
  m_UnwantedDownloads.erase(assetBundleName);
  if (auto loaded = m_LoadedAssetBundles.find(assetBundleName);
      loaded != m_LoadedAssetBundles.end()) {
    if (environment.platform() == RuntimePlatform::Android && isManifest && ClearCache) {
      // The manifest is fetched again.
      m_LoadedAssetBundles.erase(loaded);
      // A download under this name has to go too, or the check below would find it and return
      // before a new request is made.
      m_DownloadingWWWs.erase(assetBundleName);
    } else {
      ++loaded->second.m_ReferencedCount;
      return true;
    }
  }
  // One download serves all who ask while it runs.
  if (m_DownloadingWWWs.contains(assetBundleName)) return true;

  // A name from a manifest, a catalogue or a command becomes a file name in the download cache
  // and a part of an address: one that could leave its folder is refused, and the refusal is
  // recorded like a failed download so that whoever waits for the bundle goes on.
  if (!IsSafeBundleName(assetBundleName)) {
    std::string why = fmt::format("Refused bundle name \"{}\": it could leave the bundle folder",
                                  PrintableBundleName(assetBundleName));
    Log(LogType::Error, why);
    m_DownloadingErrors[assetBundleName] = std::move(why);
    return true;
  }

  const std::string url = m_BaseDownloadingURL + assetBundleName;
  std::unique_ptr<Download> download;
  if (isManifest) {
    const ApplicationData* ado = ApplicationData::GetADO();
    std::string address = url;
    // The server is used when it can be reached, and in the Windows editor in either case;
    // otherwise the local copy is read. OfflineMode records the choice, and UpdateDownloads reads
    // it to decide whether a failure may fall back to the copy and whether the bytes are written
    // as the new copy.
    if ((ado && ado->CanReachServer) || environment.platform() == RuntimePlatform::WindowsEditor) {
      OfflineMode = false;
    } else {
      address = OfflineManifestAddress();
      kst::Log::Info("OFFLINE Manifest loading from " + address);
      OfflineMode = true;
    }
    download = RequestManifest(address);
  } else {
    auto cached = std::make_unique<CachedBundleDownload>(
        WebClient::Current(), &Cache(), url, assetBundleName,
        m_AssetBundleManifest->GetAssetBundleHash(assetBundleName));
    cached->SetListedSize(m_AssetBundleManifest->GetAssetBundleSize(assetBundleName));
    cached->Send();
    download = std::move(cached);
  }
  m_DownloadingWWWs[assetBundleName] = std::move(download);
  return false;
}

std::unique_ptr<Download> AssetBundleManager::RequestManifest(const std::string& address) {
  auto request = WebClient::Current().Get(address);
  request->SetLimits(PageRequestLimits(kMaxManifestBundleBytes));
  request->Send();
  return request;
}

bool AssetBundleManager::FallBackToOfflineCopy(const std::string& name, std::string_view why) {
  // With OfflineMode set, the download that failed was already the copy, and falling back again
  // would only repeat the same request.
  if (OfflineMode || Environment::Current().platform() == RuntimePlatform::WebGL ||
      !IsRegularFileHere(OfflineManifestPath()))
    return false;
  Log(LogType::Error, fmt::format("{}: {}; the offline copy of the manifest is used", name, why));
  OfflineMode = true;
  // The entry keeps its name and no failure is recorded, so an operation waiting for the manifest
  // simply goes on waiting. The assignment destroys the failed request, so nothing may still refer
  // to it; callers pass a copied error text for that reason.
  m_DownloadingWWWs[name] = RequestManifest(OfflineManifestAddress());
  return true;
}

void AssetBundleManager::LoadDependencies(const std::string& assetBundleName) {
  if (!m_AssetBundleManifest) {
    Log(LogType::Error, kPleaseInitialize);
    return;
  }
  std::vector<std::string> dependencies =
      m_AssetBundleManifest->GetAllDependencies(assetBundleName);
  if (dependencies.empty()) return;
  // Remapped before they are recorded, because these names are later used as keys into the loaded,
  // downloading and error tables.
  for (std::string& dependency : dependencies) dependency = RemapVariantName(dependency);
  m_Dependencies[assetBundleName] = dependencies;
  // LoadAssetBundleInternal does not look up a dependency's own dependencies, so this relies on
  // the manifest's list naming the indirect ones too.
  for (const std::string& dependency : dependencies) LoadAssetBundleInternal(dependency, false);
}

// Matches on the part before the first dot alone, so a variant named in the request has no weight.
// With the active variants "hd", "sd" and a manifest that lists "ui.sd" and "ui.hd", both "ui" and
// "ui.sd" give "ui.hd", since position 0 beats position 1. A bundle without variants in the
// manifest keeps its name.
std::string AssetBundleManager::RemapVariantName(const std::string& assetBundleName) {
  if (!m_AssetBundleManifest) return assetBundleName;
  const std::vector<std::string> withVariant =
      m_AssetBundleManifest->GetAllAssetBundlesWithVariant();
  // The view points into assetBundleName, not into the temporary vector, so it stays valid after
  // this statement.
  const std::string_view base = Split(assetBundleName, '.').front();
  // Starts above kUnlistedVariant, so that a variant outside the active list is still better than
  // none, yet loses to a listed one.
  int bestFit = INT_MAX;
  int bestFitIndex = -1;
  for (size_t i = 0; i < withVariant.size(); ++i) {
    const auto parts = Split(withVariant[i], '.');
    if (parts.front() != base || parts.size() < 2) continue;
    const auto listed = std::find(m_ActiveVariants.begin(), m_ActiveVariants.end(), parts[1]);
    const int found = listed == m_ActiveVariants.end()
                          ? kUnlistedVariant
                          : static_cast<int>(listed - m_ActiveVariants.begin());
    // On equal positions the earlier one in the manifest's list stays.
    if (found < bestFit) {
      bestFit = found;
      bestFitIndex = static_cast<int>(i);
    }
  }
  if (bestFitIndex < 0) return assetBundleName;
  if (bestFit == kUnlistedVariant)
    Log(LogType::Warning,
        "Ambigious asset bundle variant chosen because there was no matching active variant: " +
            withVariant[static_cast<size_t>(bestFitIndex)]);
  return withVariant[static_cast<size_t>(bestFitIndex)];
}

// Null with an empty error means not ready yet; null with an error means that the bundle itself
// failed; a bundle together with an error means that a dependency failed and the caller may go on
// without it. The pointer leads into m_LoadedAssetBundles, so it must not be kept past the
// bundle's unload.
LoadedAssetBundle* AssetBundleManager::GetLoadedAssetBundle(const std::string& assetBundleName,
                                                            std::string& error) {
  error.clear();
  if (auto failed = m_DownloadingErrors.find(assetBundleName);
      failed != m_DownloadingErrors.end()) {
    error = failed->second;
    return nullptr;
  }
  auto loaded = m_LoadedAssetBundles.find(assetBundleName);
  if (loaded == m_LoadedAssetBundles.end()) return nullptr;
  auto recorded = m_Dependencies.find(assetBundleName);
  // Without a record there is nothing further to wait for.
  if (recorded == m_Dependencies.end()) return &loaded->second;
  for (const std::string& dependency : recorded->second) {
    // Dependencies are checked in recorded order, and the first one that failed or is missing
    // decides. With "a" still downloading and "b" failed, the result is null without an error
    // until "a" arrives, and after that the bundle with the error of "b".
    if (auto failed = m_DownloadingErrors.find(dependency); failed != m_DownloadingErrors.end()) {
      error = failed->second;
      return &loaded->second;
    }
    if (!m_LoadedAssetBundles.contains(dependency)) return nullptr;
  }
  return &loaded->second;
}

// ----- Operations -----

std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::LoadAssetAsync(
    const std::string& assetBundleName, const std::string& assetName, BundleAssetType type) {
  Log(LogType::Info, "Loading " + assetName + " from " + assetBundleName + " bundle");
  // The operation gets the remapped name as well, since it must look the bundle up under the key
  // that LoadAssetBundle used.
  const std::string bundleName = RemapVariantName(assetBundleName);
  LoadAssetBundle(bundleName, false);
  auto operation = std::make_shared<AssetBundleLoadAssetOperationFull>(bundleName, assetName, type);
  m_InProgressOperations.push_back(operation);
  return operation;
}

std::shared_ptr<AssetBundleLoadOperation> AssetBundleManager::LoadLevelAsync(
    const std::string& assetBundleName, const std::string& levelName, bool isAdditive) {
  Log(LogType::Info, "Loading " + levelName + " from " + assetBundleName + " bundle");
  // Unlike in LoadAssetAsync, the name is taken as given, with no choice of variant.
  LoadAssetBundle(assetBundleName, false);
  auto operation =
      std::make_shared<AssetBundleLoadLevelOperation>(assetBundleName, levelName, isAdditive);
  m_InProgressOperations.push_back(operation);
  return operation;
}

void AssetBundleManager::AbandonLoad(const std::shared_ptr<AssetBundleLoadOperation>& operation) {
  // A repeated call must not give back the same references twice.
  if (!operation || operation->m_Abandoned) return;
  operation->Abandon();
  // Has to leave the list before the loop, or AwaitedByAnOperation would count this operation
  // among those still waiting.
  std::erase(m_InProgressOperations, operation);
  const std::string name = operation->bundleName();
  std::vector<std::string> names{name};
  if (auto recorded = m_Dependencies.find(name); recorded != m_Dependencies.end())
    names.insert(names.end(), recorded->second.begin(), recorded->second.end());
  for (const std::string& n : names) {
    // A bundle that is not downloading is either loaded or absent, and ReleaseLoaded does nothing
    // for an absent one. It is called directly because UnloadAssetBundleInternal passes over a
    // bundle whose dependencies are still on their way.
    if (!m_DownloadingWWWs.contains(n)) {
      ReleaseLoaded(n);  // gives back this load's reference
    } else if (!AwaitedByAnOperation(n)) {
      // The transfer itself goes on; UpdateDownloads finds this mark at its end and leaves the
      // bundle out of the loaded table.
      m_UnwantedDownloads.insert(n);
    }
  }
  m_Dependencies.erase(name);
}

// Indirect waits count too: an operation on a bundle also waits for the dependencies recorded for
// that bundle.
bool AssetBundleManager::AwaitedByAnOperation(const std::string& assetBundleName) {
  for (const auto& operation : m_InProgressOperations) {
    const std::string& waitsFor = operation->bundleName();
    if (waitsFor == assetBundleName) return true;
    if (auto recorded = m_Dependencies.find(waitsFor); recorded != m_Dependencies.end())
      if (std::find(recorded->second.begin(), recorded->second.end(), assetBundleName) !=
          recorded->second.end())
        return true;
  }
  return false;
}

// ----- Unloading -----

void AssetBundleManager::UnloadAssetBundle(const std::string& assetBundleName) {
  // The bundle goes before its dependencies: GetLoadedAssetBundle, which guards the release,
  // reports it as ready only while they are loaded, so in the other order its count could stay as
  // it was.
  UnloadAssetBundleInternal(assetBundleName);
  UnloadDependencies(assetBundleName);
}

void AssetBundleManager::UnloadAssetBundleComplete(const std::string& assetBundleName) {
  // The flag concerns the named bundle alone and matters only when its count reaches zero; the
  // dependencies are released with the default.
  UnloadAssetBundleInternal(assetBundleName, true);
  UnloadDependencies(assetBundleName);
}

void AssetBundleManager::UnloadDependencies(const std::string& assetBundleName) {
  auto recorded = m_Dependencies.find(assetBundleName);
  if (recorded == m_Dependencies.end()) return;
  const std::vector<std::string> dependencies = recorded->second;
  for (const std::string& dependency : dependencies) UnloadAssetBundleInternal(dependency);
  m_Dependencies.erase(assetBundleName);
}

void AssetBundleManager::UnloadAssetBundleInternal(const std::string& assetBundleName,
                                                   bool complete) {
  std::string error;
  if (GetLoadedAssetBundle(assetBundleName, error)) ReleaseLoaded(assetBundleName, complete);
}

void AssetBundleManager::ReleaseLoaded(const std::string& assetBundleName, bool complete) {
  auto loaded = m_LoadedAssetBundles.find(assetBundleName);
  if (loaded == m_LoadedAssetBundles.end()) return;
  LoadedAssetBundle& bundle = loaded->second;
  // From a count of 2, the first release leaves 1 and the bundle stays loaded; the second reaches
  // 0, unloads it and removes the entry, after which the reference taken above is no longer valid.
  if (--bundle.m_ReferencedCount == 0) {
    if (bundle.m_AssetBundle) bundle.m_AssetBundle->Unload(complete);
    m_LoadedAssetBundles.erase(loaded);
  }
}

// ----- Per-frame update -----

void AssetBundleManager::Update() {
  // Downloads come first, so that an operation can use a bundle in the same frame in which it
  // arrived.
  UpdateDownloads();
  UpdateOperations();
}

void AssetBundleManager::UpdateDownloads() {
  const std::string platform = BundlePlatform::GetPlatformName();
  // Erasing from the table inside the loop over it would invalidate the loop's iterator, so
  // finished names are gathered here and erased at the end.
  std::vector<std::string> keysToRemove;
  // Taken out of the loop: a fallback replaces the entry it stands at.
  std::vector<std::pair<std::string, std::string>> fallbacks;
  for (auto& [name, download] : m_DownloadingWWWs) {
    const std::string& url = download->url();
    // The manifest is recognised by an address that ends in the platform name, which holds for the
    // server address when Initialize is called without a name and for the offline address.
    const bool isManifestFile = Split(url, '/').back() == platform;
    if (!download->error().empty()) {
      if (isManifestFile && !OfflineMode) {
        // The entry is not marked for removal yet: the loop over the fallbacks either replaces it
        // or gives it up.
        fallbacks.emplace_back(name, download->error());
        continue;
      }
      std::string message =
          fmt::format("Failed downloading bundle {} from {}: {}", name, url, download->error());
      kst::Log::Info("download.error = " + download->error() + " " + message);
      m_DownloadingErrors[name] = std::move(message);
      keysToRemove.push_back(name);
      continue;
    }
    if (!download->IsDone()) continue;

    std::shared_ptr<AssetBundle> bundle;
    if (auto* cached = dynamic_cast<CachedBundleDownload*>(download.get())) {
      // If there are no contents, bundle stays null and the download ends as an invalid bundle
      // below.
      if (auto contents = cached->bundle()) bundle = AssetBundle::Load(std::move(contents));
    } else if (auto* request = dynamic_cast<WebRequest*>(download.get())) {
      // A plain request: the manifest bundle, loaded in memory from the bytes. Only a bundle
      // whose manifest reads and validates entirely is used, and only such a bundle replaces
      // the offline copy: anything else from the server would leave the next start without it
      // unable to use the cached bundles.
      std::string why;
      auto decoded = BundleReader::Read(request->data(), name, why);
      std::optional<AssetBundleManifest> manifest;
      if (decoded && isManifestFile) manifest = AssetBundleManifest::FromBundle(*decoded, why);
      const bool valid = decoded && (!isManifestFile || manifest);
      if (!valid && isManifestFile && !OfflineMode) {
        fallbacks.emplace_back(name, why);
        continue;
      }
      if (valid) {
        bundle = AssetBundle::Load(std::make_shared<const Bundle>(std::move(*decoded)));
        // Read once: the manifest asset is made from what was checked here.
        if (manifest) bundle->KeepManifest(std::move(*manifest));
      } else {
        Log(LogType::Error, fmt::format("{}: {}", name, why));
      }
      // In offline mode the bytes came from the copy itself, so only a manifest from the server is
      // written.
      if (valid && isManifestFile && !OfflineMode &&
          Environment::Current().platform() != RuntimePlatform::WebGL)
        WriteOfflineManifest(request->data());
    }
    if (!bundle) {
      // A message already recorded under this name is kept rather than overwritten by this general
      // one.
      if (!m_DownloadingErrors.contains(name))
        m_DownloadingErrors[name] = fmt::format("{} is not a valid asset bundle.", name);
      keysToRemove.push_back(name);
      continue;
    }
    keysToRemove.push_back(name);
    // Only the cache keeps what an abandoned load fetched.
    if (m_UnwantedDownloads.erase(name)) continue;
    m_LoadedAssetBundles.insert_or_assign(name, LoadedAssetBundle(std::move(bundle)));
  }
  // A manifest from the server that failed or is unusable gives way to the offline copy when
  // there is one; without it the failure stands.
  for (const auto& [name, why] : fallbacks) {
    if (FallBackToOfflineCopy(name, why)) continue;
    // No fallback took place, so the entry is still there and the subscript finds it instead of
    // adding an empty one.
    const std::string url = m_DownloadingWWWs[name]->url();
    Log(LogType::Error, fmt::format("{}: {}", name, why));
    m_DownloadingErrors[name] =
        fmt::format("Failed downloading bundle {} from {}: {}", name, url, why);
    keysToRemove.push_back(name);
  }
  // Dropping a finished request releases it.
  for (const std::string& key : keysToRemove) m_DownloadingWWWs.erase(key);
}

void AssetBundleManager::UpdateOperations() {
  for (size_t i = 0; i < m_InProgressOperations.size();) {
    // This pointer keeps the operation alive even if it leaves the list during its own Update.
    std::shared_ptr<AssetBundleLoadOperation> operation = m_InProgressOperations[i];
    if (operation->Update()) {
      ++i;
    } else {
      // Searched for again, so that the right entry goes even if Update changed the list. The
      // index stays put because the next operation moves into the gap: when A of [A, B, C]
      // finishes at index 0, the list becomes [B, C] and index 0 is B, which still gets its turn
      // in this frame.
      auto at = std::find(m_InProgressOperations.begin(), m_InProgressOperations.end(), operation);
      if (at != m_InProgressOperations.end()) m_InProgressOperations.erase(at);
    }
  }
}

void AssetBundleManager::WriteOfflineManifest(const std::vector<std::uint8_t>& bytes) {
  // Written beside the copy and renamed over it, so that the copy is always whole. The
  // temporary name is the process's own: two programs starting at once each write their own.
  const std::filesystem::path target = OfflineManifestPath();
  std::filesystem::path temp = target;
  temp += fmt::format(".download.{}", ::getpid());
  std::string error;
  std::error_code ec;
  // The overload with an error code reports file system failures through ec instead of throwing in
  // the middle of the frame update.
  std::filesystem::create_directories(target.parent_path(), ec);
  if (ReplaceFileBytes(target, temp, bytes, error)) return;
  // A failed write is only logged, as the manifest bundle already in memory does not depend on the
  // copy.
  kst::Log::Error(fmt::format("AssetBundleManager: cannot write the offline manifest copy {}: {}",
                              target.string(), error));
}

// ----- Fields -----

void AssetBundleManager::Fields(FieldVisitor& v) {
  // These are the members themselves, so a value written by the visitor changes how the manager
  // behaves, unlike the local lists further down.
  Visit(v, "OfflineMode", OfflineMode);
  Visit(v, "ClearCache", ClearCache);
  Visit(v, "m_LogMode", m_LogMode);
  Visit(v, "m_BaseDownloadingURL", m_BaseDownloadingURL);
  Visit(v, "m_ActiveVariants", m_ActiveVariants);
  // The tables as the state dump shows them: "name:count", names, "name: error". Values that a
  // scene file gives for them are ignored.
  std::vector<std::string> loaded, downloading, errors;
  // A bundle "ui" with two references is shown as "ui:2".
  for (const auto& [name, bundle] : m_LoadedAssetBundles)
    loaded.push_back(fmt::format("{}:{}", name, bundle.m_ReferencedCount));
  for (const auto& entry : m_DownloadingWWWs) downloading.push_back(entry.first);
  for (const auto& [name, error] : m_DownloadingErrors)
    errors.push_back(fmt::format("{}: {}", name, error));
  Visit(v, "m_LoadedAssetBundles", loaded);
  Visit(v, "m_DownloadingWWWs", downloading);
  Visit(v, "m_DownloadingErrors", errors);
}

}  // namespace kst
