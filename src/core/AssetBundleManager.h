#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/AssetBundleLoadAssetOperation.h"
#include "core/AssetBundleLoadManifestOperation.h"
#include "core/AssetBundleLoadOperation.h"
#include "core/LoadedAssetBundle.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleAssetType.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/net/Download.h"
#include "platform/scene/Component.h"

namespace kst {

// The content bundle manager. It downloads bundles from the content server (the manifest bundle
// plainly, every other bundle through the download cache keyed by the manifest's content hash),
// loads their dependencies, counts references and hands out waitable operations that load one
// asset or one scene from a bundle. The manifest bundle is also kept as an offline copy in the
// persistent data directory, so that cached bundles stay usable when the server cannot be
// reached at start-up.
//
// All of its state is process-wide (one manager per run). The component on the node
// "AssetBundleManager", made by Initialize and kept across scene loads, does the per-frame work:
// it takes finished downloads into the table of loaded bundles and advances the operations.
// Downloads need the web client to be polled once per frame (a frame hook of the program).
//
// Failures of data never stop anything: a failed download or an unusable bundle is recorded
// under the bundle's name (for the rest of the run) and the operations waiting for it report
// done, writing the error to the error log.
class AssetBundleManager final : public Component {
  KST_COMPONENT(AssetBundleManager)
 public:
  enum class LogMode { All = 0, JustErrors = 1 };
  enum class LogType { Info = 0, Warning = 1, Error = 2 };

  static constexpr const char* kNodeName = "AssetBundleManager";
  static constexpr const char* kManifestAssetName = "AssetBundleManifest";
  static constexpr const char* kPleaseInitialize =
      "Please initialize AssetBundleManifest by calling AssetBundleManager.Initialize()";

  // ----- Process-wide state -----
  static inline bool OfflineMode = false;  // the manifest was last requested from the copy
  static inline bool ClearCache = false;   // set before each Initialize
  static inline LogMode m_LogMode = LogMode::JustErrors;
  static inline std::string m_BaseDownloadingURL;           // ends with the platform folder and "/"
  static inline std::vector<std::string> m_ActiveVariants;  // in order of preference
  static inline std::shared_ptr<const AssetBundleManifest> m_AssetBundleManifest;
  static inline std::map<std::string, LoadedAssetBundle> m_LoadedAssetBundles;
  // Downloads in flight; Download::progress() runs from 0 to 1.
  static inline std::map<std::string, std::unique_ptr<Download>> m_DownloadingWWWs;
  static inline std::map<std::string, std::string> m_DownloadingErrors;  // never cleared in a run
  static inline std::vector<std::shared_ptr<AssetBundleLoadOperation>> m_InProgressOperations;
  static inline std::map<std::string, std::vector<std::string>> m_Dependencies;
  // Downloads of abandoned loads that nothing waits for any more: they still go into the cache,
  // but are not kept loaded when they arrive.
  static inline std::set<std::string> m_UnwantedDownloads;

  // m_BaseDownloadingURL := absolutePath + platform folder + "/".
  static void SetSourceAssetBundleURL(const std::string& absolutePath);
  // Makes the manager node, starts the manifest bundle's load and returns the operation that
  // loads the manifest from it. The first form uses the platform folder as the bundle's name.
  static std::shared_ptr<AssetBundleLoadManifestOperation> Initialize();
  static std::shared_ptr<AssetBundleLoadManifestOperation> Initialize(
      const std::string& manifestAssetBundleName);

  // One asset of a bundle (its name remapped to the preferred variant).
  static std::shared_ptr<AssetBundleLoadAssetOperation> LoadAssetAsync(
      const std::string& assetBundleName, const std::string& assetName, BundleAssetType type);
  // One scene of a bundle, added to the open scenes or replacing them. Never null.
  static std::shared_ptr<AssetBundleLoadOperation> LoadLevelAsync(
      const std::string& assetBundleName, const std::string& levelName, bool isAdditive);

  // Withdraws a load of LoadAssetAsync or LoadLevelAsync that its caller no longer wants, done or
  // not: nothing more is loaded from it (no scene), and its hold on the bundle and the
  // dependencies is given back (downloads still in flight that no other load waits for finish
  // into the cache, without being kept loaded). A second call does nothing.
  static void AbandonLoad(const std::shared_ptr<AssetBundleLoadOperation>& operation);

  // Release one reference of a bundle and of its dependencies. At the last reference the bundle
  // is unloaded; the complete form also destroys the objects loaded from it. A bundle that is
  // not loaded (or failed) is left alone.
  static void UnloadAssetBundle(const std::string& assetBundleName);
  static void UnloadAssetBundleComplete(const std::string& assetBundleName);

  // The bundle when it and all its recorded dependencies are ready, else null. error receives
  // the bundle's recorded failure (with null), or a failed dependency's (with the bundle, which
  // a failed dependency does not hold back); otherwise it is cleared.
  static LoadedAssetBundle* GetLoadedAssetBundle(const std::string& assetBundleName,
                                                 std::string& error);

  // The manager's log: errors always (error log), the rest only with m_LogMode All; every line
  // starts with "[AssetBundleManager] ".
  static void Log(LogType logType, std::string_view text);

  // The download cache bundles are kept in: DownloadCache::Current() when the program installed
  // one, else the manager's own below the persistent data directory ("BundleCache").
  static DownloadCache& Cache();
  // The offline manifest copy: the file named like the platform folder in the persistent data
  // directory, and the file:// address it is read from.
  static std::string OfflineManifestPath();
  static std::string OfflineManifestAddress();

  // Forgets the whole process-wide state, as at the start of a run (tests run many).
  static void ResetState();

  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  static void LoadAssetBundle(const std::string& assetBundleName, bool isManifest);
  static bool LoadAssetBundleInternal(const std::string& assetBundleName, bool isManifest);
  static void LoadDependencies(const std::string& assetBundleName);
  static std::string RemapVariantName(const std::string& assetBundleName);
  static void UnloadDependencies(const std::string& assetBundleName);
  static void UnloadAssetBundleInternal(const std::string& assetBundleName, bool complete = false);
  // One reference fewer of a bundle held in memory (nothing when it is not held).
  static void ReleaseLoaded(const std::string& assetBundleName, bool complete = false);
  static void UpdateDownloads();
  // The manifest bundle's request, bounded in size and time.
  static std::unique_ptr<Download> RequestManifest(const std::string& address);
  // After the server's manifest bundle failed (why), requests the offline copy instead when
  // there is one; false when not.
  static bool FallBackToOfflineCopy(const std::string& name, std::string_view why);
  static void UpdateOperations();
  // Whether an operation in progress waits for the bundle, directly or as a dependency.
  static bool AwaitedByAnOperation(const std::string& assetBundleName);
  static void WriteOfflineManifest(const std::vector<std::uint8_t>& bytes);

  static inline std::unique_ptr<DownloadCache> ownedCache_;
};

}  // namespace kst
