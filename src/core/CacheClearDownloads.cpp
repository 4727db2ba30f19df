// Emptying the download cache on request (the cache option of the main menu).
#include <map>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace kst {

void ApplicationData::CacheClearDownloads() {
  DownloadCache& cache = AssetBundleManager::Cache();
  if (!cache.ready()) {
    Log::Info("Cache not ready.");
    return;
  }
  if (!AssetBundleManager::m_LoadedAssetBundles.empty()) {
    // Downloads in flight are abandoned (dropping a request releases it), then every loaded
    // bundle goes together with the objects loaded from it, which gives back its hold on the
    // cache.
    AssetBundleManager::m_DownloadingWWWs.clear();
    for (auto& [name, loaded] : AssetBundleManager::m_LoadedAssetBundles)
      if (loaded.m_AssetBundle) loaded.m_AssetBundle->Unload(true);
  }
  if (!cache.Clear()) {
    Log::Info("Cache not cleared.");
    return;
  }
  AssetBundleManager::m_LoadedAssetBundles = {};
  sceneBundle_.clear();

  Engine& engine = Engine::Get();
  if (Node* manager = engine.Find(AssetBundleManager::kNodeName)) {
    engine.DestroyImmediate(manager);
  } else {
    Log::Info("No ABM Object found!");
  }
  StartTask(Initialize(true));
}

}  // namespace kst
