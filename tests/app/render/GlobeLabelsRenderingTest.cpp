// The globe's labels drawn: the camera over Europe where the capitals' labels show, the frame
// drawn off-screen on Mesa with the labels and again without them, and the difference looked for
// where Paris and Berlin project and over open sea; and the crowded view with every city shown,
// drawn with and without the decluttering of overlapping labels, and with the pins drawn one by
// one or as instanced groups. Skipped when the globe content is not built (scripts/content.sh).
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RenderingFixture.h"
#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "markers/GPSMarker.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr int kW = 640, kH = 360;
constexpr const char* kPlaces = "Root/StaticMarkersGlobal/GlobePlaces";

class GlobeLabelsRenderingTest : public test::RenderingFixture {
 protected:
  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no headless OpenGL through EGL: " << whyNot_;
    if (!test::GlobeContent::Available())
      GTEST_SKIP() << "the globe content is not built (scripts/content.sh)";
    context_->MakeCurrent();
    Log::SetEcho(false);
    RenderSettings::Reset();
    QualitySettings::Reset();
    scene_ = std::make_unique<test::MainScene>();
    scene_->UseWorldPlaces();
    scene_->Load();
    ASSERT_TRUE(scene_->StartUp());
    gui_ = ApplicationData::GetADO()->gc.get();
    ASSERT_NE(gui_, nullptr);
    gui_->GUICommand("EnterGlobe2K");
    gui_->OptionsToggleAir->SetIsOn(false);  // no clouds over the labels
    scene_->Step();
    Screen::SetSize(kW, kH);
    renderer_ = std::make_unique<GlRenderer>();
  }
  void TearDown() override {
    renderer_.reset();
    scene_.reset();
    RenderSettings::Reset();
    Log::SetEcho(true);
  }

  Node* Camera() { return ApplicationData::GetADO()->ActiveCamera.get(); }
  std::vector<uint8_t> Draw() {
    Camera()->GetComponent<kst::Camera>()->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return renderer_->ReadFrame();
  }
  // Pixels within `r` of a screen point that differ by more than 60 in some channel.
  static int ChangedAround(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                           const Vec3& at, int r) {
    int changed = 0;
    for (int y = int(at.y) - r; y <= int(at.y) + r; ++y)
      for (int x = int(at.x) - r; x <= int(at.x) + r; ++x) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
        const size_t i = (size_t(y) * kW + size_t(x)) * 4;
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(a[i + c]) - int(b[i + c])) > 60) {
            ++changed;
            break;
          }
      }
    return changed;
  }
  Vec3 Projected(const char* place) {
    Node* canvas = scene_->engine().Find(std::string(kPlaces) + "/Place_" + place +
                                         "/MarkerGroup/GPSMarker_" + place + "/GPSCanvas");
    EXPECT_TRUE(canvas) << place;
    return canvas ? Camera()->GetComponent<kst::Camera>()->WorldToScreenPoint(canvas->position())
                  : Vec3(-1000);
  }

  // The refresh of a pointer release: every marker decides from the camera distance.
  static void RefreshMarkers() {
    for (const Ref<GPSMarker>& m : *ApplicationData::GetADO()->MarkerList)
      if (m) m->UpdateMarker();
    Canvas::ForceUpdateCanvases();
  }
  // Whether each marker and its label canvas are active.
  static std::vector<bool> ActiveStates() {
    std::vector<bool> states;
    for (const Ref<GPSMarker>& m : *ApplicationData::GetADO()->MarkerList) {
      if (!m) continue;
      states.push_back(m->node()->activeSelf());
      states.push_back(m->GPSCanvas && m->GPSCanvas->node()->activeSelf());
    }
    return states;
  }
  // 12 units above 50° N 7° E with every city of the city display shown: labels and pins crowd.
  void CrowdOverEurope() {
    Camera()->SetPosition(52.0f * GlobeGeometry::Direction(50, 7));
    Camera()->LookAt(Vec3(0));
    gui_->CityDisplay->SetValue(9);
    gui_->UpdateCityDisplay();
    RefreshMarkers();
  }
  static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return ChangedAround(a, b, Vec3(kW / 2, kH / 2, 0), std::max(kW, kH));
  }

  std::unique_ptr<test::MainScene> scene_;
  GUIControl* gui_ = nullptr;
};

TEST_F(GlobeLabelsRenderingTest, CapitalLabelsShowOverEuropeAndNothingOverOpenSea) {
  // 12 units above 50° N 7° E: Paris and Berlin within their labels' distance (below 15).
  Camera()->SetPosition(52.0f * GlobeGeometry::Direction(50, 7));
  Camera()->LookAt(Vec3(0));
  RefreshMarkers();
  const std::vector<uint8_t> labelled = Draw();
  const Vec3 paris = Projected("Paris"), berlin = Projected("Berlin");
  scene_->engine().Find(kPlaces)->SetActive(false);
  const std::vector<uint8_t> bare = Draw();
  ASSERT_EQ(labelled.size(), size_t(kW) * kH * 4);

  for (const auto& [city, at] : {std::pair{"Paris", paris}, std::pair{"Berlin", berlin}}) {
    ASSERT_GT(at.z, 0) << city << " is in front of the camera";
    EXPECT_GT(ChangedAround(labelled, bare, at, 12), 20) << city << " at " << at.x << ", " << at.y;
  }
  // The Bay of Biscay, west of France: open sea with no label near.
  Node* camera = Camera();
  const Vec3 sea = camera->GetComponent<kst::Camera>()->WorldToScreenPoint(
      40.0f * GlobeGeometry::Direction(46, -5));
  ASSERT_GT(sea.z, 0);
  EXPECT_EQ(ChangedAround(labelled, bare, sea, 10), 0) << "at " << sea.x << ", " << sea.y;
}

TEST_F(GlobeLabelsRenderingTest, DeclutteringLeavesCrowdedLabelsOutOfThePictureOnly) {
  CrowdOverEurope();
  const std::vector<bool> states = ActiveStates();
  const Vec3 paris = Projected("Paris"), berlin = Projected("Berlin");

  renderer_->SetLabelDecluttering(false);
  const std::vector<uint8_t> crowded = Draw();
  EXPECT_EQ(renderer_->stats().labelsDecluttered, 0);
  renderer_->SetLabelDecluttering(true);
  const std::vector<uint8_t> decluttered = Draw();
  const long left = renderer_->stats().labelsDecluttered;
  EXPECT_GT(left, 10) << "labels overlap over Europe";
  EXPECT_EQ(ActiveStates(), states) << "only the picture changes";
  EXPECT_GT(Changed(crowded, decluttered), 200);

  // The capitals outrank every town around them: their labels are in the decluttered picture.
  scene_->engine().Find(kPlaces)->SetActive(false);
  const std::vector<uint8_t> bare = Draw();
  for (const auto& [city, at] : {std::pair{"Paris", paris}, std::pair{"Berlin", berlin}})
    EXPECT_GT(ChangedAround(decluttered, bare, at, 12), 20) << city;
  // Fewer label pixels than the crowded picture.
  EXPECT_LT(Changed(decluttered, bare), Changed(crowded, bare));
  RecordProperty("labelsLeftOut", static_cast<int>(left));
}

TEST_F(GlobeLabelsRenderingTest, PinsDrawnAsGroupsMakeTheSamePictureInFewerCalls) {
  CrowdOverEurope();  // dozens of pins in view
  renderer_->SetInstancing(false);
  ASSERT_TRUE(renderer_->DrawFrame(true));
  const long oneByOne = renderer_->stats().drawCalls;
  const std::vector<uint8_t> single = renderer_->ReadFrame();
  renderer_->SetInstancing(true);
  ASSERT_TRUE(renderer_->DrawFrame(true));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const long grouped = renderer_->stats().drawCalls;
  const std::vector<uint8_t> instanced = renderer_->ReadFrame();
  EXPECT_LT(grouped + 30, oneByOne) << "the pins in view take a call each one by one";
  ASSERT_EQ(instanced.size(), single.size());
  int differing = 0;
  for (size_t i = 0; i < single.size(); ++i)
    differing += std::abs(int(single[i]) - int(instanced[i])) > 2;
  EXPECT_EQ(differing, 0);
  // The pins are in the picture: without the places it differs.
  scene_->engine().Find(kPlaces)->SetActive(false);
  ASSERT_TRUE(renderer_->DrawFrame(true));
  EXPECT_GT(Changed(instanced, renderer_->ReadFrame()), 200);
  RecordProperty("drawCallsOneByOne", static_cast<int>(oneByOne));
  RecordProperty("drawCallsGrouped", static_cast<int>(grouped));
}

}  // namespace
}  // namespace kst
