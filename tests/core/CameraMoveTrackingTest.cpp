// The application state's bookkeeping of the active camera's position in its per-frame routine.
#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "support/MainScene.h"
#include "support/ScriptedInput.h"

namespace kst::test {
namespace {

class CameraMoveTracking : public ::testing::Test {
 protected:
  CameraMoveTracking() {
    scene.Load();
    scene.Step();  // start-up's first phase
    ado = ApplicationData::GetADO();
    camera = Node::Create("TrackedCamera");
    camera->SetPosition({1, 2, 3});
    ado->ActiveCamera = camera;
  }

  MainScene scene;
  ScriptedInput input{scene.engine()};
  ApplicationData* ado = nullptr;
  Node* camera = nullptr;
};

TEST_F(CameraMoveTracking, TheRoutineTakesEachNewPositionOnce) {
  // Start-up fills the marker list once the bundle manifest is settled, and takes the menu's
  // camera then.
  ASSERT_TRUE(scene.StartUp());
  ado->ActiveCamera = camera;
  ASSERT_TRUE(ado->MarkerList.has_value());
  scene.Step();  // the routine takes (1, 2, 3)
  EXPECT_FALSE(ado->TakeCameraMove());
  scene.Step();  // a still camera: nothing to take
  EXPECT_FALSE(ado->TakeCameraMove());

  camera->SetPosition({1, 2, 4});
  EXPECT_TRUE(ado->TakeCameraMove());
  EXPECT_FALSE(ado->TakeCameraMove());

  camera->SetPosition({1, 2, 5});
  scene.Step();
  EXPECT_FALSE(ado->TakeCameraMove()) << "the routine has taken it already";
}

TEST_F(CameraMoveTracking, WithoutMarkersOrCameraThereIsNothingToTake) {
  ado->MarkerList.reset();
  camera->SetPosition({7, 7, 7});
  EXPECT_FALSE(ado->TakeCameraMove());
  ado->MarkerList.emplace();
  ado->ActiveCamera = nullptr;
  EXPECT_FALSE(ado->TakeCameraMove());
}

TEST_F(CameraMoveTracking, AReleaseOrAScrollAsksForTheRefreshAndTakesThePosition) {
  input.Add("tap:100,100@3");
  input.Add("scroll:0.1@5");
  scene.Step();  // frame 2
  EXPECT_FALSE(ado->TakeMarkerRefresh());
  scene.Step();  // frame 3: the button goes down
  EXPECT_FALSE(ado->TakeMarkerRefresh());
  camera->SetPosition({0, 0, 9});
  scene.Step();  // frame 4: released; the routine takes the new position
  EXPECT_TRUE(ado->TakeMarkerRefresh());
  EXPECT_FALSE(ado->TakeCameraMove());
  scene.Step();  // frame 5: the wheel
  EXPECT_TRUE(ado->TakeMarkerRefresh());
  scene.Step();
  EXPECT_FALSE(ado->TakeMarkerRefresh());
}

}  // namespace
}  // namespace kst::test
