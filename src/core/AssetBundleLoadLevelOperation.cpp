/*
 * Waits for a bundle, then asks the engine to open a scene from it. Update stores the request once
 * the bundle is ready, IsDone follows that request, and Abandon withdraws it.
 */
#include "core/AssetBundleLoadLevelOperation.h"

#include "core/AssetBundleManager.h"

namespace kst {

AssetBundleLoadLevelOperation::AssetBundleLoadLevelOperation(std::string assetBundleName,
                                                             std::string levelName, bool isAdditive)
    : m_AssetBundleName(std::move(assetBundleName)),
      m_LevelName(std::move(levelName)),
      m_IsAdditive(isAdditive) {}

bool AssetBundleLoadLevelOperation::Update() {
  if (m_Request || m_Abandoned) return false;
  LoadedAssetBundle* bundle =
      AssetBundleManager::GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
  if (!bundle) return true;
  // The bundle pointer is not passed on: the bundle only has to be loaded before the engine is
  // asked for the scene by name.
  m_Request = Engine::Get().LoadSceneAsync(
      m_LevelName, m_IsAdditive ? LoadSceneMode::Additive : LoadSceneMode::Single);
  return false;
}

bool AssetBundleLoadLevelOperation::IsDone() const {
  return DoneWith(m_Request.get());
}

void AssetBundleLoadLevelOperation::Abandon() {
  AssetBundleLoadOperation::Abandon();
  Engine::Get().CancelSceneLoad(m_Request);
}

}  // namespace kst
