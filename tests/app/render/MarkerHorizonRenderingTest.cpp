// Region markers at the globe's rim, drawn off-screen on Mesa in the real main scene's globe view:
// a marker whose foot lies just beyond the horizon, or near the limb with the top of its pin seen
// beyond the outline, draws nothing past the rim (its pin would stick out over the sky), while a
// marker facing the camera draws its pin and icon. Skipped when the
// globe content is not built (scripts/content.sh).
#include <epoxy/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderingFixture.h"
#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "markers/GPSMarker.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 360;
constexpr float kCameraDistance = 80;
constexpr const char* kGroup = "Root/StaticMarkersGlobal/MarkerGroupTiles";

class MarkerHorizonRenderingTest : public test::RenderingFixture {
 protected:
  void SetUp() override {
    StartMainScene(kFrameWidth, kFrameHeight);
    if (IsSkipped() || HasFatalFailure()) return;
    ado_ = ApplicationData::GetADO();
    gui_ = ado_->gc.get();
    ASSERT_NE(gui_, nullptr);
    gui_->GUICommand("EnterGlobe2K");
    scene_->Step(5);
    ASSERT_FALSE(ado_->m_SceneName.empty()) << "the globe view shows";
    // Only the test's markers: the catalogue's (when it was read) leave the group.
    if (Node* group = Group())
      for (GPSMarker* m : group->GetComponentsInChildren<GPSMarker>(true))
        scene_->engine().Destroy(m->node());
    scene_->Step();
  }
  void TearDown() override { StopMainScene(); }

  Node* Group() const { return scene_->engine().Find(kGroup); }

  // A region marker on the equator, as a catalogue line makes one.
  GPSMarker* RegionAt(float longitude, const std::string& key) {
    const std::string lon = std::to_string(longitude);
    gui_->CreateTileLoaderData({lon, "0", key, "1", "loader_sizilien"});
    scene_->Step(2);
    Node* node = Group() ? Group()->FindChild("GPSMarker_TileLoader_" + key) : nullptr;
    return node ? node->GetComponent<GPSMarker>() : nullptr;
  }

  // The globe camera over a marker's foot, then a refresh of the markers as a pointer release
  // gives one.
  void LookAt(const GPSMarker& marker) {
    Node* camera = ado_->ActiveCamera.get();
    auto* orbit = camera->GetComponent<RotatingCamera>();
    camera->SetPosition(marker.node()->up() * kCameraDistance);
    camera->LookAt(Vec3(0));
    if (orbit) orbit->TargetPosition = camera->position();
    scene_->Step(2);
    for (GPSMarker* m : Group()->GetComponentsInChildren<GPSMarker>(false)) m->UpdateMarker();
  }

  // The whole frame as the window shows it: the globe view's camera, its labels, the interface.
  std::vector<uint8_t> Draw() {
    EXPECT_TRUE(renderer_->DrawFrame(true));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return renderer_->ReadFrame();
  }

  // Pixels that differ between two frames, beyond the globe's rim (by more than `margin` pixels)
  // and inside it.
  struct Changes {
    int outside = 0;
    int inside = 0;
  };
  Changes Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                  float margin = 2) const {
    const Camera& camera = *ado_->ActiveCamera->GetComponent<Camera>();
    const float halfAngle = std::asin(40 / kCameraDistance);
    const float rim = std::tan(halfAngle) / std::tan(glm::radians(camera.fieldOfView) / 2) *
                      float(kFrameHeight) / 2;
    Changes changes;
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x) {
        const size_t i = (size_t(y) * kFrameWidth + x) * 4;
        bool differs = false;
        for (int c = 0; c < 3; ++c) differs |= std::abs(int(a[i + c]) - int(b[i + c])) > 8;
        if (!differs) continue;
        const float r = std::hypot(x + 0.5f - kFrameWidth / 2.0f, y + 0.5f - kFrameHeight / 2.0f);
        if (r > rim + margin) ++changes.outside;
        if (r < rim - margin) ++changes.inside;
      }
    return changes;
  }

  ApplicationData* ado_ = nullptr;
  GUIControl* gui_ = nullptr;
};

TEST_F(MarkerHorizonRenderingTest, AMarkerBeyondTheHorizonDrawsNothingPastTheRim) {
  GPSMarker* front = RegionAt(0, "Front");
  // 80° round: its foot is behind the horizon (60° at 80 units), its pin's top would show.
  GPSMarker* behind = RegionAt(80, "Behind");
  ASSERT_TRUE(front && behind);
  LookAt(*front);
  ASSERT_TRUE(Group()->activeInHierarchy());

  Node* group = Group();
  const auto with = Draw();
  group->SetActive(false);
  const auto without = Draw();
  group->SetActive(true);
  const Changes both = Compare(with, without);
  EXPECT_GT(both.inside, 20) << "the marker in front draws its pin and icon";
  EXPECT_EQ(both.outside, 0) << "nothing shows past the rim";

  // The marker in front alone makes the same picture: the one behind adds nothing anywhere.
  behind->node()->SetActive(false);
  const auto frontOnly = Draw();
  EXPECT_EQ(DifferingPixels(with, frontOnly, 8), 0);
}

// A marker standing 50° round from the view's centre faces the camera (the horizon is 60° round
// at 80 units), but the top of its pin, 5 units up, is seen beyond the globe's outline: it draws
// nothing past the rim either, while one 20° round draws its pin and icon over the globe.
TEST_F(MarkerHorizonRenderingTest, AMarkerNearTheLimbDrawsNothingPastTheRim) {
  GPSMarker* front = RegionAt(0, "Front");
  GPSMarker* near = RegionAt(20, "Near");
  GPSMarker* limb = RegionAt(50, "Limb");
  ASSERT_TRUE(front && near && limb);
  LookAt(*front);
  front->node()->SetActive(false);
  const auto both = Draw();
  limb->node()->SetActive(false);
  const auto nearOnly = Draw();
  near->node()->SetActive(false);
  const auto none = Draw();
  EXPECT_GT(Compare(nearOnly, none).inside, 20) << "the marker 20 degrees round shows";
  EXPECT_EQ(Compare(both, none).outside, 0) << "nothing shows past the rim";
  EXPECT_EQ(DifferingPixels(both, nearOnly, 8), 0) << "the marker at the limb draws nothing";
}

// Turned so that the marker that was behind faces the camera, its pin and icon show again.
TEST_F(MarkerHorizonRenderingTest, AMarkerComingRoundTheRimShowsAgain) {
  GPSMarker* front = RegionAt(0, "Front");
  GPSMarker* behind = RegionAt(80, "Behind");
  ASSERT_TRUE(front && behind);
  LookAt(*front);
  front->node()->SetActive(false);
  const auto hidden = Draw();
  LookAt(*behind);
  const auto shown = Draw();
  behind->node()->SetActive(false);
  const auto without = Draw();
  EXPECT_GT(Compare(shown, without).inside, 20);
  EXPECT_EQ(Compare(shown, without).outside, 0);
  EXPECT_GT(DifferingPixels(hidden, shown, 8), 0);
}

}  // namespace
}  // namespace kst
