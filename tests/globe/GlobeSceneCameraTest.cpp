// The camera of a globe scene loaded from the built content, in the real main scene: the user
// turns and zooms it with the globe view's input, it clears to the main scene's star sky, and
// the main scene's own globe camera rests (draws nothing, takes no input) until the scene is
// left. Skipped when the globe content is not built (scripts/content.sh).
#include <algorithm>
#include <cmath>
#include <string>

#include "content/GlobeContent.h"
#include "globe/CameraFixture.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSettings.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

constexpr const char* kCommand = "LoadEarth2K";
constexpr const char* kScene = "globe_2K";
// The scene places its camera this far from the globe's centre.
constexpr float kSceneCameraDistance = 120;

bool Draws(const Camera* camera) {
  const auto all = Camera::allCameras();
  return std::find(all.begin(), all.end(), camera) != all.end();
}

class GlobeSceneCamera : public CameraFixture {
 protected:
  void SetUp() override {
    if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
    Log::SetEcho(false);
    ASSERT_TRUE(scene.StartUp());
    globeCamera = ado().GlobalCamera.get();
    ASSERT_NE(globeCamera, nullptr);
    // From the globe view, where the user already steers the main scene's globe camera.
    gc().GUICommand("EnterGlobe2K");
    gc().GUICommand(kCommand);
    ASSERT_TRUE(scene.RunUntil([&] { return scene.engine().activeScene().name() == kScene; }));
    Step();
    ASSERT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
    ASSERT_TRUE(ado().ActiveCamera);
    sceneCamera = ado().ActiveCamera->GetComponent<RotatingCamera>();
  }
  void TearDown() override { Log::SetEcho(true); }

  // A script action over frames counted from now.
  void InputFromNow(const std::string& action, int first, int last) {
    const auto now = scene.engine().frameCount();
    input.Add(action + "@" + std::to_string(now + first) + "-" + std::to_string(now + last));
  }

  static float Heading(const Node& node) {
    return std::atan2(node.position().x, node.position().z) * kRad2Deg;
  }

  RotatingCamera* globeCamera = nullptr;
  RotatingCamera* sceneCamera = nullptr;
};

TEST_F(GlobeSceneCamera, IsSteeredLikeTheGlobeViewAboutTheGlobesCentre) {
  Node* camera = ado().ActiveCamera.get();
  EXPECT_EQ(camera->name(), "Camera");
  ASSERT_NE(sceneCamera, nullptr) << "the scene's camera has no orbit camera";
  EXPECT_TRUE(sceneCamera->m_CameraControl);
  EXPECT_EQ(sceneCamera->CameraType, CamType::Rotation3DPosGlobe);
  // The loader takes the orbit camera's target as the view's target point.
  ASSERT_TRUE(sceneCamera->CameraTargetPointTransform);
  EXPECT_EQ(ado().ActiveCameraTargetPoint.get(), sceneCamera->CameraTargetPointTransform.get());
  EXPECT_EQ(sceneCamera->CameraTargetPointTransform->position(), Vec3(0));
  EXPECT_EQ(sceneCamera->RestrictionDistanceMin, globeCamera->RestrictionDistanceMin);
  EXPECT_EQ(sceneCamera->RestrictionDistanceMax, globeCamera->RestrictionDistanceMax);
  ASSERT_NEAR(DistanceToPoint(*sceneCamera), kSceneCameraDistance, 1e-2f);

  Node* mainCamera = globeCamera->node();
  const Vec3 mainPosition = mainCamera->position();
  const Quat mainRotation = mainCamera->rotation();
  const float heading = Heading(*camera);
  // 160 pixels to the right in 10 steps at the speed factor (120 − 25) / 100 of the distance.
  InputFromNow("drag:640,360:800,360", 1, 11);
  Step(12);
  const float a = (kSceneCameraDistance - 25) / 100;
  EXPECT_NEAR(DeltaAngle(heading, Heading(*camera)), 10 * a * 2000 * 1.6f / 1280, 1e-2f);
  EXPECT_NEAR(DistanceToPoint(*sceneCamera), kSceneCameraDistance, 1e-2f);
  EXPECT_LT(AngleBetween(camera->forward(), -camera->position()), 1e-2f) << "looks at the centre";
  // The wheel's 0.1 × ZoomSpeed 100 brings it 10 units closer.
  InputFromNow("scroll:0.1", 1, 1);
  Step(3);
  EXPECT_NEAR(DistanceToPoint(*sceneCamera), kSceneCameraDistance - 10, 1e-2f);

  // The main scene's globe camera stayed where it was.
  EXPECT_EQ(mainCamera->position(), mainPosition);
  EXPECT_EQ(mainCamera->rotation(), mainRotation);
}

// Leaving the scene for the menu or for the globe view hands the view back to the main scene's
// globe camera.
class GlobeSceneCameraHandBack : public GlobeSceneCamera,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(GlobeSceneCameraHandBack, OnlyTheScenesCameraDrawsUntilTheSceneIsLeft) {
  const Camera* sceneView = ado().ActiveCamera->GetComponent<Camera>();
  const Camera* globeView = globeCamera->node()->GetComponent<Camera>();
  ASSERT_NE(sceneView, nullptr);
  ASSERT_NE(globeView, nullptr);
  EXPECT_TRUE(Draws(sceneView));
  EXPECT_FALSE(Draws(globeView)) << "the main scene's globe camera draws beneath the scene's";
  EXPECT_EQ(Camera::main(), sceneView);
  // The scene clears to the star sky that the main scene's globe camera shows.
  EXPECT_EQ(sceneView->clearFlags, Camera::ClearFlags::Skybox);
  ASSERT_TRUE(gc().Skybox);
  EXPECT_EQ(RenderSettings::skybox(), gc().Skybox);

  gc().GUICommand(GetParam());
  Step();
  EXPECT_EQ(ado().ActiveCamera.get(), globeCamera->node());
  EXPECT_TRUE(Draws(globeView));
  EXPECT_EQ(Camera::main(), globeView);
}

INSTANTIATE_TEST_SUITE_P(MenuAndGlobeView, GlobeSceneCameraHandBack,
                         ::testing::Values("LoadMenu", "TileSceneRemover"), test::CaseName());

}  // namespace
}  // namespace kst::test
