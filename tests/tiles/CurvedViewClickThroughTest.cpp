// The curved region view over the real main scene and the built region content: Sicily opened,
// the camera brought down until detailed tiles arrive, then the view bar's switch tapped as a
// person taps it — the sphere camera's rig, a curved copy under every loaded model, the globe
// shown; a second tap restores the flat view exactly; a height change in the curved view
// rebuilds the copies. Skipped where the content is not built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/render/LODGroup.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "tiles/CurvedCopy.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr const char* kSwitch =
    "Root/CanvasInGameMenu/UI_InGameMenu/TileCurvedSwitcherPanel/TileCurvedSwitcher";
constexpr const char* kLegend = "Root/CanvasInGameMenu/UI_InGameMenu/HeightGradientDisplay";

class CurvedViewClickThrough : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GlobeContent::Available())
      GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
    ui.SetScreen(1280, 720);
    ASSERT_TRUE(scene.LoadAndStartUp());
    ado = ApplicationData::GetADO();
    gc = ado->gc.get();
    gc->GUICommand("LoadTileDemo1");
    ASSERT_TRUE(scene.RunUntil(
        [&] { return ado->tileManager && !gc->m_DownloadRunning && ado->tileManager->cam; }));
    tiles = ado->tileManager.get();
    // Down to 10 units over the middle of Sicily, until the nearby detailed tiles are there.
    RotatingCamera& flat = *tiles->cam;
    flat.TargetPosition =
        flat.RotationPoint + glm::normalize(flat.node()->position() - flat.RotationPoint) * 10.0f;
    ASSERT_TRUE(scene.RunUntil([&] { return LoadedModels().size() >= 4; }));
    scene.Step(5);
  }

  std::vector<Node*> LoadedModels() const {
    std::vector<Node*> models;
    for (const Ref<Tile>& tile : tiles->m_Map)
      if (tile && tile->node()->childCount() > 0) models.push_back(tile->node()->child(0));
    return models;
  }

  static Node* CopyOf(Node* model) { return model->FindChild("Curved_" + model->name()); }

  MainScene scene;
  ClickThrough ui{scene};
  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;
  TileManager* tiles = nullptr;
};

TEST_F(CurvedViewClickThrough, TheSwitchBendsTheRegionOntoTheGlobeAndBackAgain) {
  ASSERT_TRUE(ui.Shown(kSwitch));
  ASSERT_TRUE(ui.Shown(kLegend));
  Node* flatCamera = ado->ActiveCamera.get();
  Node* flatTarget = ado->ActiveCameraTargetPoint.get();
  ASSERT_EQ(flatCamera, tiles->cam->node());
  const Vec3 cameraAt = flatCamera->position();
  const Quat cameraTurn = flatCamera->rotation();
  const std::vector<Node*> models = LoadedModels();
  for (Node* model : models) {
    ASSERT_NE(CopyOf(model), nullptr) << "made on arrival: " << model->name();
    EXPECT_FALSE(CopyOf(model)->activeInHierarchy()) << "the flat view does not draw it";
  }

  ASSERT_TRUE(ui.Tap(kSwitch));
  EXPECT_TRUE(tiles->ShowSphere3DModels);
  Node* sphereCamera = ui.Find("Center/SphereCam/SphereCamera");
  ASSERT_NE(sphereCamera, nullptr);
  EXPECT_EQ(ado->ActiveCamera.get(), sphereCamera);
  EXPECT_EQ(tiles->camSphere.get(), sphereCamera->GetComponent<RotatingCamera>());
  EXPECT_FALSE(flatCamera->activeInHierarchy());
  EXPECT_TRUE(ado->GlobeBase->activeInHierarchy()) << "the globe is shown";
  for (Node* model : models) {
    Node* copy = CopyOf(model);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy()) << copy->path();
    EXPECT_EQ(copy->GetComponent<LODGroup>()->lodCount(), 4);
  }
  ASSERT_TRUE(tiles->CurvedTiles && tiles->CurvedMarkers && tiles->StaticMarkers);
  EXPECT_TRUE(tiles->CurvedTiles->activeInHierarchy());
  EXPECT_TRUE(tiles->CurvedMarkers->activeInHierarchy());
  EXPECT_FALSE(tiles->StaticMarkers->activeInHierarchy());
  EXPECT_TRUE(ui.NotShown(kLegend));
  EXPECT_EQ(gc->TileCurvedSwitcher->sprite, gc->TileOrtho);
  scene.Step(10);

  ASSERT_TRUE(ui.Tap(kSwitch));
  EXPECT_FALSE(tiles->ShowSphere3DModels);
  EXPECT_EQ(ado->ActiveCamera.get(), flatCamera);
  EXPECT_EQ(ado->ActiveCameraTargetPoint.get(), flatTarget);
  EXPECT_TRUE(flatCamera->activeInHierarchy());
  EXPECT_FALSE(sphereCamera->activeInHierarchy());
  EXPECT_EQ(flatCamera->position(), cameraAt);
  EXPECT_EQ(flatCamera->rotation(), cameraTurn);
  EXPECT_FALSE(ado->GlobeBase->activeInHierarchy());
  EXPECT_TRUE(tiles->StaticMarkers->activeInHierarchy());
  EXPECT_FALSE(tiles->CurvedMarkers->activeInHierarchy());
  EXPECT_FALSE(tiles->CurvedTiles->activeInHierarchy());
  EXPECT_TRUE(ui.Shown(kLegend));
  EXPECT_EQ(gc->TileCurvedSwitcher->sprite, gc->TileCurved);
  for (Node* model : LoadedModels()) EXPECT_FALSE(CopyOf(model)->activeInHierarchy());
}

TEST_F(CurvedViewClickThrough, AHeightChangeInTheCurvedViewRebuildsTheCopies) {
  ASSERT_TRUE(ui.Tap(kSwitch));
  ASSERT_TRUE(tiles->ShowSphere3DModels);
  std::vector<Ref<Node>> before;
  for (Node* model : LoadedModels()) before.emplace_back(CopyOf(model));
  ASSERT_FALSE(before.empty());
  // The height slider's step 3 is factor 10; the slider runs "TileChangeHeight".
  gc->OptionsSliderTileHightMulti->SetValue(3);
  scene.Step();
  ASSERT_EQ(tiles->HightScale, 10);
  for (const Ref<Node>& old : before) EXPECT_FALSE(old) << "rebuilt";
  for (Node* model : LoadedModels()) {
    Node* copy = CopyOf(model);
    ASSERT_NE(copy, nullptr) << model->name();
    EXPECT_FLOAT_EQ(copy->localScale().y, 0.1f);
    EXPECT_TRUE(copy->activeInHierarchy());
  }
}

}  // namespace
}  // namespace kst::test
