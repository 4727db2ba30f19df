// The three overlays of the region view, driven by an orbit camera steered with scripted keys:
// the position overlay (1 s after the last activation), the rotation overlay (1 s) and the
// scene-info panel (3 s).
#include "globe/CameraFixture.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "tiles/TileManager.h"

namespace kst::test {
namespace {

// Frames of 1/32 s add up exactly: a lifetime of 1 s ends in the 33rd frame after the last
// activation.
constexpr float kStep = 1.0f / 32;

class Overlays : public CameraFixture {
 protected:
  // A region-like view: the orbit camera looks at its target point, which carries the position
  // cylinder 10 units above it, over ground at height 3.
  Overlays() {
    const Vec3 target(15, 4, 25);
    camera = MakeCamera(CamType::Rotation3DPos, target + Vec3(0, 10, -20), target);
    Node* cylinder = Node::Create("OverlayPosMarkerCylinder", targetNode);
    cylinder->SetLocalPosition({0, 10, 0});
    gc().OverlayPosMarkerCylinder = cylinder;
    ado().ActiveCameraTargetPoint = targetNode;
    ado().ActiveCamera = camera->node();

    Node* ground = Node::Create("Ground");
    ground->SetPosition({15, 3, 25});
    ground->SetEulerAngles({90, 0, 0});  // the quad faces up
    ground->SetLocalScale(Vec3(100));
    ground->AddComponent<MeshCollider>()->sharedMesh = MeshPrimitives::Quad();
  }

  void HoldKey(Key key, int frames) {
    input.Queue(KeyChanged{key, true});
    Step(frames, kStep);
    input.Queue(KeyChanged{key, false});
  }

  bool PositionShown() { return gc().OverlayPosMarker->activeSelf(); }

  RotatingCamera* camera = nullptr;
};

TEST_F(Overlays, ActivatedEveryFrameThePositionOverlayStaysAndGoesASecondAfterTheLastCall) {
  EXPECT_FALSE(PositionShown());
  HoldKey(Key::D, 20);  // the keyboard move activates the overlay every frame
  EXPECT_TRUE(PositionShown());
  EXPECT_TRUE(gc().OverlayPosMarkerCylinder->activeSelf());
  EXPECT_TRUE(gc().OverlayPosMarkerIsShown);
  // The height of the ground below the target point.
  EXPECT_FLOAT_EQ(gc().m_LastHeightAtActualPosition, 3);

  Step(32, kStep);  // exactly one second after the last activation: still shown
  EXPECT_TRUE(PositionShown());
  Step(1, kStep);
  EXPECT_FALSE(PositionShown());
  EXPECT_FALSE(gc().OverlayPosMarkerCylinder->activeSelf());
  EXPECT_FALSE(gc().OverlayPosMarkerIsShown);
  EXPECT_FLOAT_EQ(gc().OverlayDisplayTimer, 0);
}

TEST_F(Overlays, ThePositionTextGivesTheTargetsLatitudeAndLongitudeOnTheTileGrid) {
  Step(1, kStep);
  HoldKey(Key::W, 1);  // 22.36 units away: a = 3.236, the target moves 0.3236 along +z
  Step(1, kStep);
  // x = 5 − 10 × longitude, z = 5 − 10 × latitude; six decimals, the lines joined by CR LF.
  EXPECT_EQ(gc().OverlayPosMarkerText->text, "-2.032361\r\n-1.000000");
}

struct CurvedCase {
  const char* name;
  const char* region;   // the tile manager's node
  float geoPosLat;      // the sphere camera's longitude
  const char* text;     // the overlay's text
  float keptLongitude;  // the sphere camera's longitude afterwards
};

// The longitude brought into −180…180 and moved on by one degree; only the regions across the
// date line keep counting past 180°.
constexpr CurvedCase kCurvedCases[] = {
    {"within range", "Sizilien", 14.5f, "37.25000\r\n15.50000", 14.5f},
    {"past 180 brought back", "Alaska", 190, "37.25000\r\n-169.00000", -170},
    {"below -180 brought back", "Alaska", -200, "37.25000\r\n161.00000", 160},
    {"RussiaEast keeps its count", "RussiaEast", 190, "37.25000\r\n-169.00000", 190},
    {"FijiNCVanTu keeps its count", "FijiNCVanTu", -200, "37.25000\r\n161.00000", -200},
};

class CurvedPositionText : public Overlays, public ::testing::WithParamInterface<CurvedCase> {};

TEST_P(CurvedPositionText, ComesFromTheSphereCamera) {
  const CurvedCase& c = GetParam();
  Node* region = Node::Create(c.region);
  region->SetActive(false);  // the manager's own routine stays out of it
  auto* tiles = region->AddComponent<TileManager>();
  Node* sphereNode = Node::Create("SphereCam");
  auto* sphere = sphereNode->AddComponent<RotatingCamera>();
  sphere->SetEnabled(false);
  sphere->GeoPosLon = 37.25f;  // the sphere camera's latitude
  sphere->GeoPosLat = c.geoPosLat;
  tiles->camSphere = sphere;
  tiles->ShowSphere3DModels = true;
  ado().tileManager = tiles;
  gc().OverlayActivate();
  Step(1, kStep);
  EXPECT_EQ(gc().OverlayPosMarkerText->text, c.text);
  EXPECT_FLOAT_EQ(sphere->GeoPosLat, c.keptLongitude);
  // Back on the flat tiles the text comes from the target point again.
  tiles->ShowSphere3DModels = false;
  gc().OverlayActivate();
  Step(1, kStep);
  EXPECT_EQ(gc().OverlayPosMarkerText->text, "-2.000000\r\n-1.000000");
}

INSTANTIATE_TEST_SUITE_P(Cases, CurvedPositionText, ::testing::ValuesIn(kCurvedCases), CaseName());

TEST_F(Overlays, WithoutGroundBelowTheLastHeightStays) {
  scene.engine().DestroyImmediate(scene.engine().Find("Ground"));
  gc().m_LastHeightAtActualPosition = 7.5f;
  HoldKey(Key::D, 3);
  EXPECT_TRUE(PositionShown());
  EXPECT_FLOAT_EQ(gc().m_LastHeightAtActualPosition, 7.5f);
}

TEST_F(Overlays, OutsideARegionThePositionOverlayStaysHidden) {
  ado().ActiveCameraTargetPoint = nullptr;
  HoldKey(Key::D, 3);
  EXPECT_TRUE(gc().OverlayPosMarkerIsShown);
  EXPECT_FALSE(PositionShown());
}

TEST_F(Overlays, TurningShowsTheRotationOverlayForASecond) {
  Node* marker = Node::Create("OverlayRotationMarker", camera->node());
  marker->SetActive(false);
  Node* imageNode = Node::Create("Image", marker);
  imageNode->AddComponent<Image>();
  Node* sphere = Node::Create("OverlayRotationMarkerSphere");
  sphere->SetPosition({3, 4, 5});
  sphere->SetActive(false);
  Node* sphereChild = Node::Create("Needle", sphere);
  sphereChild->SetLocalPosition({1, 0, 0});
  gc().OverlayRotationMarker = marker;
  gc().OverlayRotationMarkerSphere = sphere;

  HoldKey(Key::LeftArrow, 5);  // the orbit activates the rotation overlay, not the position one
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_TRUE(sphere->activeSelf());
  EXPECT_FALSE(PositionShown());
  // The sphere and its first child face the world's origin.
  EXPECT_LT(AngleBetween(sphere->forward(), -sphere->position()), 1e-2f);
  EXPECT_LT(AngleBetween(sphereChild->forward(), -sphereChild->position()), 1e-2f);
  // The image keeps to (90 + t, 180, 0), t the x part of the active camera's rotation
  // quaternion.
  const float t = ado().ActiveCamera->rotation().x;
  const Quat wanted = EulerToQuat(90 + t, 180, 0);
  EXPECT_LT(Angle(imageNode->rotation(), wanted), 0.05f);

  Step(32, kStep);
  EXPECT_TRUE(marker->activeSelf());
  Step(1, kStep);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(sphere->activeSelf());
  EXPECT_FALSE(gc().OverlayRotationMarkerIsShown);
}

TEST_F(Overlays, TheSceneInfoShowsForThreeSeconds) {
  Node* info = gc().SceneInfo3DTiles.get();
  EXPECT_FALSE(info->activeSelf());
  gc().SceneInfoActivate();
  EXPECT_TRUE(info->activeSelf());
  Step(96, kStep);
  EXPECT_TRUE(info->activeSelf());
  Step(1, kStep);
  EXPECT_FALSE(info->activeSelf());
  EXPECT_FALSE(gc().SceneInfo3DTilesIsShown);
  // The timer keeps its value until the next activation.
  EXPECT_FLOAT_EQ(gc().SceneInfo3DTilesTimer, 97 * kStep);
  gc().SceneInfoActivate();
  Step(1, kStep);
  EXPECT_TRUE(info->activeSelf());
}

TEST_F(Overlays, TheResetHidesAllThreeAtOnce) {
  Node* marker = Node::Create("OverlayRotationMarker");
  gc().OverlayRotationMarker = marker;
  HoldKey(Key::D, 3);
  gc().SceneInfoActivate();
  Step(1, kStep);
  ASSERT_TRUE(PositionShown());
  ASSERT_TRUE(marker->activeSelf());

  gc().ResetOverlays();
  EXPECT_FALSE(PositionShown());
  EXPECT_FALSE(gc().OverlayPosMarkerCylinder->activeSelf());
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(gc().SceneInfo3DTiles->activeSelf());
  EXPECT_FALSE(gc().OverlayPosMarkerIsShown);
  EXPECT_FALSE(gc().OverlayRotationMarkerIsShown);
  EXPECT_FALSE(gc().SceneInfo3DTilesIsShown);
  EXPECT_FLOAT_EQ(gc().OverlayDisplayTimer, 0);
  EXPECT_FLOAT_EQ(gc().OverlayRotationDisplayTimer, 0);
  Step(1, kStep);
  EXPECT_FALSE(PositionShown());
}

class LeavingTheRegion : public Overlays, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeavingTheRegion, ResetsTheOverlays) {
  gc().OverlayRotationMarker = Node::Create("OverlayRotationMarker");
  HoldKey(Key::D, 2);
  gc().SceneInfoActivate();
  Step(1, kStep);
  ASSERT_TRUE(PositionShown());
  gc().GUICommand(GetParam());
  EXPECT_FALSE(PositionShown());
  EXPECT_FALSE(gc().SceneInfo3DTiles->activeSelf());
  EXPECT_FALSE(gc().OverlayPosMarkerIsShown);
  EXPECT_FALSE(gc().OverlayRotationMarkerIsShown);
  EXPECT_FALSE(gc().SceneInfo3DTilesIsShown);
  EXPECT_FLOAT_EQ(gc().OverlayDisplayTimer, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, LeavingTheRegion,
                         ::testing::Values("TileSceneRemover", "LoadMenu"), test::CaseName());

TEST_F(Overlays, TheMenuTakesTheGlobeCameraAwayFromTheUser) {
  Step(1, kStep);  // start-up makes the root persistent
  RotatingCamera& globe = *ado().GlobalCamera;
  globe.m_CameraControl = true;
  gc().GUICommand("TileSceneRemover");
  EXPECT_TRUE(globe.m_CameraControl);
  gc().GUICommand("LoadMenu");
  EXPECT_FALSE(globe.m_CameraControl);
}

}  // namespace
}  // namespace kst::test
