#pragma once

#include <memory>
#include <string>

#include "core/AssetBundleLoadOperation.h"
#include "platform/scene/Engine.h"

namespace kst {

// Loads the scene m_LevelName of the bundle m_AssetBundleName once the manager has the bundle
// and its dependencies: added to the open scenes when m_IsAdditive is set, else in place of
// them (the persistent root stays). A bundle that failed makes the operation done with
// m_DownloadingError (written to the error log when asked whether it is done). An abandoned
// operation loads nothing: it is done, and a scene load it had asked for is withdrawn.
class AssetBundleLoadLevelOperation final : public AssetBundleLoadOperation {
 public:
  AssetBundleLoadLevelOperation(std::string assetBundleName, std::string levelName,
                                bool isAdditive);

  bool Update() override;
  bool IsDone() const override;
  const std::string& bundleName() const override { return m_AssetBundleName; }
  void Abandon() override;

  std::string m_AssetBundleName;
  std::string m_LevelName;
  bool m_IsAdditive;
  std::shared_ptr<SceneLoadOperation> m_Request;  // the scene load, once started
};

}  // namespace kst
