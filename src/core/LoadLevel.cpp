// The scene loader: a tile region's or a globe scene from its content bundle; the interface
// controller then dresses the interface for it (ui/GUIControlRegionSetUp.cpp).
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scene/Scene.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// A globe scene brings a whole globe of its own: a top-level node "globe".
bool IsGlobeScene(const Scene& scene) {
  for (const auto& root : scene.roots())
    if (root->name() == "globe") return true;
  return false;
}

}  // namespace

Task ApplicationData::LoadLevel(std::string levelName, std::string assetName) {
  // A newer load replaces the one still in progress and the scene loaded before.
  LeaveScene();
  const unsigned load = ++sceneLoadsStarted_;
  sceneLoadInProgress_ = load;
  GUIControl* gui = gc ? gc.get() : GetComponent<GUIControl>();
  if (gui) {
    gui->m_DownloadRunning = true;
    gui->m_DownloadFailed = false;
  }

  // Asked for in the first moments (a tap or a command while start-up still fetches the
  // manifest), the load waits for the manifest instead of being refused for the want of it.
  if (!AssetBundleManager::m_AssetBundleManifest && !manifestSettled_) {
    sceneLoadAwaitsManifest_ = true;
    co_await Until{[this] { return manifestSettled_; }};
  }
  if (sceneLoadInProgress_ != load) co_return;
  sceneLoadAwaitsManifest_ = false;
  gui = gc ? gc.get() : GetComponent<GUIControl>();
  if (!AssetBundleManager::m_AssetBundleManifest) {
    Log::Error(fmt::format("Cannot load {} from {}: the list of content bundles did not load",
                           assetName, levelName));
    if (gui) gui->m_DownloadFailed = true;
    sceneLoadInProgress_ = 0;
    co_return;
  }
  AssetBundleManager::m_ActiveVariants = activeVariants;

  // The region replaces the current scene; the persistent root stays.
  sceneLoadOperation_ = AssetBundleManager::LoadLevelAsync(levelName, assetName, false);
  co_await sceneLoadOperation_;
  // Abandoned (the user went back to the main menu, or a newer load began): nothing more.
  if (sceneLoadInProgress_ != load) co_return;
  sceneLoadInProgress_ = 0;
  sceneLoadOperation_.reset();
  sceneBundle_ = levelName;

  // A bundle or scene that failed leaves no scene of that name: the loading display stays up
  // with its abort button.
  Engine& engine = Engine::Get();
  Scene* scene = engine.GetSceneByName(assetName);
  gui = gc ? gc.get() : GetComponent<GUIControl>();
  if (!scene) {
    if (gui) gui->m_DownloadFailed = true;
    co_return;
  }
  engine.SetActiveScene(scene);
  if (!gui) co_return;
  gui->m_DownloadRunning = false;

  // The globe scene's globe takes the root globe's place: both lie at the centre with the same
  // radius and would draw into each other. Its camera takes the root globe camera's place too:
  // the rig rests, so that camera neither draws beneath the scene's nor follows the user's
  // input. The return to the globe view or the menu shows both again; hidden, they also leave
  // the look-ups below to the scene's own nodes.
  const bool globeScene = IsGlobeScene(*scene);
  if (globeScene) {
    if (GlobeBase && GlobeBase->parent()) GlobeBase->parent()->SetActive(false);
    SetShown(GlobeBaseCams, false);
  }

  ActiveCamera = engine.Find("Camera");
  MarkerParent = Node::Create("MarkerGroup");
  MarkerParentData = Node::Create("MarkerGroupData");
  UpdateMarkerList();
  gui->SetUpForLoadedRegion(*this, levelName, globeScene);
}

bool ApplicationData::AbandonSceneLoad() {
  if (!sceneLoadInProgress_) return false;
  sceneLoadInProgress_ = 0;
  sceneLoadAwaitsManifest_ = false;
  if (sceneLoadOperation_) {
    Log::Info("The scene load from " + sceneLoadOperation_->bundleName() + " was abandoned");
    AssetBundleManager::AbandonLoad(sceneLoadOperation_);
  }
  sceneLoadOperation_.reset();
  GUIControl* gui = gc ? gc.get() : GetComponent<GUIControl>();
  if (gui) {
    gui->m_DownloadRunning = false;
    gui->m_DownloadFailed = false;
  }
  return true;
}

void ApplicationData::LeaveScene() {
  AbandonSceneLoad();
  if (!sceneBundle_.empty()) AssetBundleManager::UnloadAssetBundle(std::exchange(sceneBundle_, {}));
}

}  // namespace kst
