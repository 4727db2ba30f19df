// The curved region view over the real main scene and the built region content: Sicily opened,
// the camera brought down until detailed tiles arrive, then the view bar's switch tapped as a
// person taps it — the sphere camera's rig, a curved copy under every loaded model, the globe
// shown; a second tap restores the flat view exactly; a height change in the curved view
// rebuilds the copies. Skipped where the content is not built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "markers/GPSMarker.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "support/ContentScene.h"
#include "tiles/CurvedCopy.h"
#include "tiles/SphereProjection.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr const char* kSwitch =
    "Root/CanvasInGameMenu/UI_InGameMenu/TileCurvedSwitcherPanel/TileCurvedSwitcher";
constexpr const char* kLegend = "Root/CanvasInGameMenu/UI_InGameMenu/HeightGradientDisplay";
constexpr const char* kZoomIn = "Root/CanvasTileView/PanelOneFingerControl/ButtonZoomIn";
constexpr const char* kZoomOut = "Root/CanvasTileView/PanelOneFingerControl/ButtonZoomOut";

class CurvedViewClickThrough : public ContentScene<> {
 protected:
  void SetUp() override {
    ContentScene::SetUp();
    if (!Started()) return;
    ASSERT_TRUE(OpenRegion(scene, "LoadTileDemo1"));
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

  // Into the curved view with the view bar's switch; the sphere camera.
  RotatingCamera& SwitchToCurved() {
    EXPECT_TRUE(ui.Tap(kSwitch));
    EXPECT_TRUE(tiles->ShowSphere3DModels);
    return *tiles->camSphere;
  }
  static float Distance(const RotatingCamera& sphere) {
    return glm::distance(sphere.node()->position(), sphere.RotationPoint);
  }
  // Moves the sphere camera to `distance` from the point it orbits, along its present line, and
  // lets it get there.
  void MoveTo(RotatingCamera& sphere, float distance) {
    const Vec3 over = sphere.RotationPoint;
    sphere.TargetPosition = over + glm::normalize(sphere.node()->position() - over) * distance;
    scene.Step(3);
  }
  // The camera's height angle over the ground's plane at the point it orbits, in degrees.
  static float Elevation(const RotatingCamera& sphere) {
    const Vec3 away = glm::normalize(sphere.node()->position() - sphere.RotationPoint);
    return glm::degrees(std::asin(glm::dot(away, glm::normalize(sphere.RotationPoint))));
  }
  void Hold(Key key, int frames) {
    scene.Queue(KeyChanged{key, true});
    scene.Step(frames);
    scene.Queue(KeyChanged{key, false});
    scene.Step(2);
  }
  void Wheel(float notches) {
    scene.Queue(WheelScrolled{0.1f * notches});
    scene.Step(2);
  }
  // A left-button drag over the middle of the view, `dy` pixels up, in steps of `step` pixels.
  void DragUp(float dy, float step) {
    Vec2 at(640, 360);
    scene.Queue(PointerMoved{at});
    scene.Queue(MouseButtonChanged{0, true});
    scene.Step();
    for (float done = 0; std::fabs(done) < std::fabs(dy); done += step) {
      at.y += step;
      scene.Queue(PointerMoved{at});
      scene.Step();
    }
    scene.Queue(MouseButtonChanged{0, false});
    scene.Step(2);
  }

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

// A wheel notch or a held Page key moves the sphere camera by a share of its distance, the same
// share close in as far out, within its nearest and farthest distance.
TEST_F(CurvedViewClickThrough, TheWheelAndPageKeysZoomTheSphereCameraByItsDistance) {
  RotatingCamera& sphere = SwitchToCurved();
  for (const float start : {0.5f, 5.0f, 40.0f}) {
    SCOPED_TRACE(start);
    MoveTo(sphere, start);
    const float d0 = Distance(sphere);
    ASSERT_NEAR(d0, start, 1e-3f * start);
    Wheel(+1);
    const float in = Distance(sphere);
    EXPECT_LT(in, 0.95f * d0) << "a notch in comes visibly closer";
    EXPECT_GT(in, 0.8f * d0) << "but not in a leap";
    Wheel(-1);
    EXPECT_GT(Distance(sphere), in * 1.05f) << "a notch out goes back";
    const float before = Distance(sphere);
    Hold(Key::PageUp, 15);
    EXPECT_LT(Distance(sphere), 0.75f * before) << "half a second of Page Up";
    const float nearer = Distance(sphere);
    Hold(Key::PageDown, 15);
    EXPECT_GT(Distance(sphere), 1.3f * nearer) << "half a second of Page Down";
  }
  // Many notches, a frame each, stop at the limits.
  for (int i = 0; i < 80; ++i) Wheel(+1);
  EXPECT_NEAR(Distance(sphere), sphere.RestrictionDistanceMin, 1e-4f);
  EXPECT_GT(glm::length(sphere.node()->position()), SphereProjection::kRadius);
  for (int i = 0; i < 80; ++i) Wheel(-1);
  EXPECT_NEAR(Distance(sphere), sphere.RestrictionDistanceMax, 1e-3f);
}

// The region's light stands 45° over the ground in either view, from the direction the options
// give it: over the flat tiles in the world's frame, over the curved view in the ground's frame
// at the point the sphere camera turns about (a light fixed in the world would graze Sicily at
// 37° N). Back in the flat view the light is as it was.
TEST_F(CurvedViewClickThrough, TheLightStandsOverTheGroundInBothViews) {
  Light* light = nullptr;
  for (const auto& root : Engine::Get().activeScene().roots())
    if (!light) light = root->GetComponentInChildren<Light>();
  ASSERT_NE(light, nullptr);
  // The height of the light over a ground whose up is `up`, in degrees; and its bearing from
  // north (toward where the light comes from, east positive).
  auto elevation = [&](const Vec3& up) {
    return glm::degrees(std::asin(glm::dot(-light->node()->forward(), glm::normalize(up))));
  };
  const Vec3 flatLight = light->node()->forward();
  EXPECT_NEAR(elevation(Vec3(0, 1, 0)), 45, 0.01f);
  RotatingCamera& sphere = SwitchToCurved();
  const Vec3 ground = sphere.RotationPoint;
  EXPECT_NEAR(elevation(ground), 45, 0.01f) << "over the curved view's ground";
  // From the north over both, as the slider's 0 has it: toward the pole over the sphere.
  const Vec3 up = glm::normalize(ground);
  const Vec3 north = glm::normalize(Vec3(0, 1, 0) - up * up.y);
  EXPECT_NEAR(glm::dot(-light->node()->forward(), north), std::cos(glm::radians(45.0f)), 1e-3f);
  EXPECT_NEAR(glm::dot(-flatLight, Vec3(0, 0, -1)), std::cos(glm::radians(45.0f)), 1e-3f)
      << "the flat view's north is −z";
  EXPECT_TRUE(ui.Tap(kSwitch));
  EXPECT_LT(glm::distance(light->node()->forward(), flatLight), 1e-5f);
}

// The one-finger control's zoom buttons, held, move the sphere camera by a share of its distance
// too: as visibly far out as close in, back out again, and no farther than its limits.
TEST_F(CurvedViewClickThrough, TheOnScreenZoomButtonsZoomTheSphereCameraByItsDistance) {
  RotatingCamera& sphere = SwitchToCurved();
  for (const float start : {0.5f, 5.0f, 40.0f}) {
    SCOPED_TRACE(start);
    MoveTo(sphere, start);
    const float d0 = Distance(sphere);
    ASSERT_NEAR(d0, start, 1e-3f * start);
    ASSERT_TRUE(ui.Hold(kZoomIn, 15));
    const float nearer = Distance(sphere);
    EXPECT_LT(nearer, 0.85f * d0) << "half a second of the + button";
    EXPECT_GT(nearer, 0.5f * d0) << "but not in a leap";
    ASSERT_TRUE(ui.Hold(kZoomOut, 15));
    EXPECT_GT(Distance(sphere), 1.2f * nearer) << "half a second of the - button";
  }
  ASSERT_TRUE(ui.Hold(kZoomIn, 400));
  EXPECT_NEAR(Distance(sphere), sphere.RestrictionDistanceMin, 1e-3f);
  EXPECT_GT(glm::length(sphere.node()->position()), SphereProjection::kRadius);
  ASSERT_TRUE(ui.Hold(kZoomOut, 400));
  EXPECT_NEAR(Distance(sphere), sphere.RestrictionDistanceMax, 1e-2f);
}

// Turning the sphere camera up or down, by keys or by a quick drag, keeps it between just above
// the ground at its point and its highest angle, the right way up and level (no roll, which would
// tilt the horizon), at the same distance.
TEST_F(CurvedViewClickThrough, PitchingTheSphereCameraStaysWithinItsLimits) {
  RotatingCamera& sphere = SwitchToCurved();
  scene.Step(3);
  const float distance = Distance(sphere);
  const float lowest = RotatingCamera::kSphereLowestPitch;
  const float highest = sphere.RestrictionAngleXMax;
  struct Turn {
    const char* what;
    Key key;           // held for 250 frames when there is no drag
    float dragPixels;  // a drag of this many pixels up, in steps of a tenth
    float expected;
  };
  const Turn turns[] = {
      {"Down arrow to the ground", Key::DownArrow, 0, lowest},
      {"Up arrow to the top", Key::UpArrow, 0, highest},
      {"quick drag up to the ground", Key::UpArrow, 600, lowest},
      {"quick drag down to the top", Key::UpArrow, -600, highest},
      {"quick drag up again", Key::UpArrow, 600, lowest},
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.what);
    if (turn.dragPixels == 0) {
      Hold(turn.key, 250);
    } else {
      DragUp(turn.dragPixels, turn.dragPixels / 10);
    }
    const float elevation = Elevation(sphere);
    EXPECT_NEAR(elevation, turn.expected, 0.5f);
    EXPECT_GE(elevation, lowest - 0.01f);
    EXPECT_LE(elevation, highest + 0.01f);
    EXPECT_NEAR(Distance(sphere), distance, 1e-3f * distance);
    EXPECT_GT(glm::dot(sphere.node()->up(), glm::normalize(sphere.RotationPoint)), 0)
        << "the right way up";
    EXPECT_NEAR(glm::dot(sphere.node()->right(), glm::normalize(sphere.RotationPoint)), 0, 1e-3f)
        << "level: the horizon lies across the view";
    // Turning sideways keeps the angle over the ground, and the camera level.
    Hold(Key::LeftArrow, 20);
    EXPECT_NEAR(Elevation(sphere), elevation, 0.05f);
    EXPECT_NEAR(glm::dot(sphere.node()->right(), glm::normalize(sphere.RotationPoint)), 0, 1e-3f);
  }
}

// The region's labels in the curved view are the flat map's places made again on the sphere, each
// linked to its flat twin, once the sphere camera comes close enough for the tiles' places to
// wake.
TEST_F(CurvedViewClickThrough, TheCurvedViewsLabelsAreTheFlatOnesTwinsOnTheSphere) {
  ASSERT_TRUE(ui.Tap(kSwitch));
  // At height factor 10, where a label standing on the bent terrain and one at a tenth of its
  // height lie well apart.
  gc->OptionsSliderTileHightMulti->SetValue(3);
  RotatingCamera& sphere = *tiles->camSphere;
  const Vec3 over = sphere.CameraTargetPointTransform->position();
  // Near enough for the tiles' places to wake (zoom below 2.5) and for the label preparation to
  // wake the labels near the target (below 1).
  sphere.TargetPosition = over + glm::normalize(sphere.node()->position() - over) * 0.6f;
  scene.Step(10);
  // A step east over the globe moves the target, which the label preparation waits for.
  ui.PressKey(Key::D);
  // Where a label stands on the bent terrain: the globe's radius, its ground height at the
  // curved view's scale, a little above.
  const auto standing = [&](const GPSMarker& m) {
    return 40 + m.TileHight * tiles->HightScale / 7.5f + 0.005f * tiles->HightScale;
  };
  std::vector<GPSMarker*> twins;
  ASSERT_TRUE(scene.RunUntil([&] {
    twins = tiles->CurvedMarkers->GetComponentsInChildren<GPSMarker>(true);
    return std::any_of(twins.begin(), twins.end(), [&](const GPSMarker* m) {
      // A label on high ground: there the two heights differ by more than the tolerance.
      return m->node()->activeInHierarchy() && m->TileHight > 0.01f &&
             std::fabs(glm::length(m->node()->parent()->position()) - standing(*m)) < 1e-3f;
    });
  })) << "no label woke on the sphere standing on the terrain";
  int linked = 0;
  for (GPSMarker* twin : twins) {
    EXPECT_TRUE(twin->MarkerOnSphere) << twin->node()->path();
    EXPECT_EQ(twin->RotationCamera.get(), sphere.node()->GetComponent<Camera>());
    // Over its place, standing on the terrain.
    const Vec3 at = twin->node()->parent()->position();
    const Vec3 expected = SphereProjection::OnSphere(twin->GPSLAT, -twin->GPSLON, 0, 1);
    EXPECT_LT(glm::distance(glm::normalize(at), glm::normalize(expected)), 1e-4f)
        << twin->node()->path();
    // The labels that woke stand on the terrain (asleep ones are lifted when they wake).
    if (twin->node()->activeInHierarchy())
      EXPECT_NEAR(glm::length(at), standing(*twin), 1e-3f) << twin->node()->path();
    if (GPSMarker* flat = twin->SphereDataSource.get()) {
      ++linked;
      EXPECT_FALSE(flat->MarkerOnSphere);
      EXPECT_EQ(flat->node()->name(), twin->node()->name());
      EXPECT_TRUE(flat->node()->IsChildOf(tiles->StaticMarkers.get()));
    }
  }
  EXPECT_GT(linked, 0) << "the places that woke on the flat map before are linked";
}

}  // namespace
}  // namespace kst::test
