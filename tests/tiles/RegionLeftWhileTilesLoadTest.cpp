// A region left while its tiles' detailed models are still on their way, over the real main scene
// and the built content served on 127.0.0.1: the server holds back the models of half the tiles,
// the view comes down until the others have arrived and the held ones load, and the region is
// left as a person leaves it. Nothing of the region stays behind: its bundles are given back (the
// held downloads finish into the cache only), no load waits any more and the download counter is
// back at zero; opened again, the region loads every model once more, from the cache.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/AssetBundleManager.h"
#include "globe/RotatingCamera.h"
#include "platform/scene/Node.h"
#include "support/CaseName.h"
#include "support/ContentScene.h"
#include "support/TestHttpServer.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"

namespace kst::test {
namespace {

constexpr const char* kBundleFolder = "/_assetbundles/globe2019/Linux/";
constexpr const char* kMenuButton = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonMainMenu";

// The bundles held loaded and the references on each.
std::map<std::string, int> HeldBundles() {
  std::map<std::string, int> held;
  for (const auto& [name, bundle] : AssetBundleManager::m_LoadedAssetBundles)
    held[name] = bundle.m_ReferencedCount;
  return held;
}

struct Leaving {
  const char* name;
  bool escape;  // the back key, else the bar's Menu button
};

constexpr Leaving kLeavings[] = {{"MenuButton", false}, {"BackKey", true}};

class RegionLeftWhileTilesLoad : public ContentScene<::testing::TestWithParam<Leaving>> {
 protected:
  void BeforeLoad() override { server = &scene.ServeBuiltContent(); }

  // The view brought down to 10 units over the middle of the region, where tiles load.
  void ComeDown() {
    RotatingCamera& flat = *ado->tileManager->cam;
    flat.TargetPosition =
        flat.RotationPoint + glm::normalize(flat.node()->position() - flat.RotationPoint) * 10.0f;
  }
  // The region's tiles whose model has arrived, and those whose model is on its way.
  std::vector<Tile*> Tiles(bool arrived) const {
    std::vector<Tile*> out;
    for (const Ref<Tile>& tile : ado->tileManager->m_Map)
      if (tile && tile->Tile3DLoaded && (tile->node()->childCount() > 0) == arrived)
        out.push_back(tile.get());
    return out;
  }

  TestHttpServer* server = nullptr;
};

TEST_P(RegionLeftWhileTilesLoad, GivesEverythingBackAndLoadsWholeWhenOpenedAgain) {
  const std::map<std::string, int> inTheMenu = HeldBundles();
  ASSERT_TRUE(OpenSicilyFromTheMenu());
  // Every other tile's model is held back by the server.
  std::vector<std::string> held;
  for (size_t i = 0; i < ado->tileManager->m_Map.size(); i += 2)
    held.push_back(kBundleFolder + ado->tileManager->m_Map[i]->BundleName());
  for (const std::string& path : held) server->Hold(path);

  ComeDown();
  ASSERT_TRUE(scene.RunUntil([&] { return Tiles(true).size() >= 2 && Tiles(false).size() >= 2; }));
  std::vector<std::string> withdrawn;
  for (Tile* tile : Tiles(false)) withdrawn.push_back(tile->BundleName());
  for (const std::string& bundle : withdrawn)
    ASSERT_TRUE(AssetBundleManager::m_DownloadingWWWs.contains(bundle)) << bundle;

  if (GetParam().escape)
    EXPECT_FALSE(ui.PressEscape());
  else
    ASSERT_TRUE(ui.Tap(kMenuButton));
  ASSERT_TRUE(ui.InMainMenu());
  for (const std::string& path : held) server->Release(path);
  ASSERT_TRUE(scene.RunUntil([] { return AssetBundleManager::m_DownloadingWWWs.empty(); }));
  scene.Step(5);

  EXPECT_EQ(HeldBundles(), inTheMenu) << "the region's bundles are given back";
  EXPECT_TRUE(AssetBundleManager::m_InProgressOperations.empty());
  EXPECT_EQ(gc->DisplayDownloadCounter, 0);

  // Opened again, the models come whole, the withdrawn ones from the cache their downloads
  // finished into, each bundle held once.
  ASSERT_TRUE(OpenSicilyFromTheMenu());
  EXPECT_EQ(gc->DisplayDownloadCounter, 0);
  ComeDown();
  const auto arrived = [&](const std::string& bundle) {
    for (Tile* tile : Tiles(true))
      if (tile->BundleName() == bundle) return true;
    return false;
  };
  ASSERT_TRUE(scene.RunUntil([&] {
    for (const std::string& bundle : withdrawn)
      if (!arrived(bundle)) return false;
    return true;
  }));
  for (const std::string& bundle : withdrawn) {
    EXPECT_EQ(server->RequestCount(kBundleFolder + bundle), 1) << bundle;
    EXPECT_EQ(HeldBundles()[bundle], 1) << bundle;
  }
  ASSERT_TRUE(scene.RunUntil([&] { return Tiles(false).empty(); }));
  EXPECT_EQ(gc->DisplayDownloadCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(Leaving, RegionLeftWhileTilesLoad, ::testing::ValuesIn(kLeavings),
                         CaseName());

}  // namespace
}  // namespace kst::test
