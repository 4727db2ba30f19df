#include "core/AssetBundleLoadLevelOperation.h"

#include "core/AssetBundleManager.h"
#include "platform/core/Log.h"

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
  m_Request = Engine::Get().LoadSceneAsync(
      m_LevelName, m_IsAdditive ? LoadSceneMode::Additive : LoadSceneMode::Single);
  return false;
}

bool AssetBundleLoadLevelOperation::IsDone() const {
  if (m_Abandoned) return true;
  if (m_Request) return m_Request->IsDone();
  if (!m_DownloadingError.empty()) {
    Log::Error(m_DownloadingError);
    return true;
  }
  return false;
}

void AssetBundleLoadLevelOperation::Abandon() {
  AssetBundleLoadOperation::Abandon();
  Engine::Get().CancelSceneLoad(m_Request);
}

}  // namespace kst
