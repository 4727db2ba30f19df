/*
 * Waits for a bundle, then asks it for one asset. The manager calls Update once per frame while it
 * returns true; the call that finds the bundle ready stores m_Request, and IsDone and
 * GetAssetObject answer from that request afterwards.
 */
#include "core/AssetBundleLoadAssetOperationFull.h"

#include "core/AssetBundleManager.h"
#include "platform/core/Log.h"

namespace kst {

AssetBundleLoadAssetOperationFull::AssetBundleLoadAssetOperationFull(std::string bundleName,
                                                                     std::string assetName,
                                                                     BundleAssetType type)
    : m_AssetBundleName(std::move(bundleName)), m_AssetName(std::move(assetName)), m_Type(type) {}

bool AssetBundleLoadAssetOperationFull::Update() {
  if (m_Request || m_Abandoned) return false;
  LoadedAssetBundle* bundle =
      AssetBundleManager::GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
  // A failed bundle also gives null, but with m_DownloadingError set, which makes IsDone true.
  if (!bundle) return true;
  Log::Info(m_AssetBundleName + " / " + m_AssetName + " / " + m_DownloadingError);
  if (!bundle->m_AssetBundle || !bundle->m_AssetBundle->isLoaded()) {
    Log::Info("bundle.m_AssetBundle==null");
    return false;
  }
  // A failed dependency leaves m_DownloadingError set but still gets here; from then on the
  // request decides when the operation is done.
  m_Request = bundle->m_AssetBundle->LoadAssetAsync(m_AssetName, m_Type);
  if (!m_Request) Log::Info("m_Request==null");
  return false;
}

bool AssetBundleLoadAssetOperationFull::IsDone() const {
  return DoneWith(m_Request.get());
}

std::shared_ptr<Asset> AssetBundleLoadAssetOperationFull::GetAssetObject() const {
  return !m_Abandoned && m_Request && m_Request->IsDone() ? m_Request->asset() : nullptr;
}

}  // namespace kst
