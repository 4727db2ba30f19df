// Frames while the view moves: drawn at a reduced scale under a full-size interface, the frame
// after the view comes to rest at full size; a slow drift drawn only as often as asked.
#include <epoxy/gl.h>

#include "RenderingFixture.h"
#include "app/render/OffscreenTarget.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kst {
namespace {

// The scale the program ships with while the view moves.
constexpr float kMovingScale = 0.4f;

class MovingViewRenderingTest : public test::RenderingFixture {
 protected:
  void SetUp() override {
    RenderingFixture::SetUp();
    if (IsSkipped()) return;
    camera_ = MakeCamera({0, 0, -10});
    MakeSun({30, 20, 0});
    auto material = std::make_shared<Material>("Standard");
    material->SetColor("_Color", {0.9f, 0.5f, 0.2f, 1});
    ball_ = MakeMeshNode("Ball", Sphere(2), material);
    Node* gui = Node::Create("GUI");
    gui->AddComponent<RectTransform>();
    gui->AddComponent<Canvas>();
    Node* bar = Node::Create("Bar", gui);
    auto* rect = bar->AddComponent<RectTransform>();
    rect->SetSizeDelta({40, 10});
    rect->SetAnchoredPosition({-55, -50});  // in the corner, clear of the ball
    bar_ = bar->AddComponent<Image>();
    bar_->color = {0, 1, 0, 1};
    gui->GetComponent<RectTransform>()->ApplyLayout();
    renderer_->SetScaleWhileMoving(kMovingScale);
  }
  void Turn(float degrees) { camera_->RotateAround(Vec3(0), Vec3(0, 1, 0), degrees); }
  // The pixels around the interface bar (sharp-edged, drawn at full size in every frame).
  static std::vector<uint8_t> Bar(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    for (int y = kHeight / 2 - 58; y < kHeight / 2 - 42; ++y)
      for (int x = kWidth / 2 - 80; x < kWidth / 2 - 30; ++x)
        for (int c = 0; c < 4; ++c)
          out.push_back(rgba[(static_cast<size_t>(y) * kWidth + x) * 4 + c]);
    return out;
  }
  Node* camera_ = nullptr;
  Node* ball_ = nullptr;
  Image* bar_ = nullptr;
};

TEST_F(MovingViewRenderingTest, AMovingViewIsDrawnReducedAndTheViewAtRestInFull) {
  ASSERT_TRUE(renderer_->DrawFrame());
  EXPECT_EQ(renderer_->lastDrawnScale(), 1);
  const auto still = renderer_->ReadFrame();

  Turn(2);
  ASSERT_TRUE(renderer_->DrawFrame());
  EXPECT_EQ(renderer_->lastDrawnScale(), kMovingScale);
  EXPECT_EQ(renderer_->frameWidth(), kWidth);
  const auto moving = renderer_->ReadFrame();
  // The same picture, softer; the interface exactly as at full size.
  EXPECT_LT(DifferingPixels(still, moving, 64), kWidth * kHeight / 20);
  EXPECT_GT(DifferingPixels(still, moving, 0), 0);
  EXPECT_EQ(Bar(moving), Bar(still));
  EXPECT_GT(Mean(still, kWidth / 2 - 70, kHeight / 2 - 52, 20, 4).y, 0.9f);

  // At rest: one more frame, at full size, then nothing until something changes.
  ASSERT_TRUE(renderer_->DrawFrame());
  EXPECT_EQ(renderer_->lastDrawnScale(), 1);
  EXPECT_FALSE(renderer_->DrawFrame());
  // A change of the interface alone is no move of the view.
  bar_->color = {0, 0, 1, 1};
  ASSERT_TRUE(renderer_->DrawFrame());
  EXPECT_EQ(renderer_->lastDrawnScale(), 1);
}

TEST_F(MovingViewRenderingTest, TheGradeOfAReducedPictureMatchesTheFullOne) {
  camera_->AddComponent<PostProcessing>();
  const auto still = Draw();
  Turn(0.01f);
  ASSERT_TRUE(renderer_->DrawFrame());
  ASSERT_EQ(renderer_->lastDrawnScale(), kMovingScale);
  EXPECT_LT(DifferingPixels(still, renderer_->ReadFrame(), 64), kWidth * kHeight / 20);
}

// A window stands in for the program's: an off-screen target whose framebuffer the renderer is
// told to show its frames in.
TEST_F(MovingViewRenderingTest, AMovingFrameIsDrawnInTheWindowItselfAndTheFramePictureOnDemand) {
  camera_->AddComponent<PostProcessing>();
  const OffscreenTarget window(kWidth, kHeight, false, false);
  const auto paint = [&] {
    window.Bind();
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  paint();
  const auto painted = window.ReadPixels();
  renderer_->SetWindow(window.framebuffer(), kWidth, kHeight);
  // A frame at full size goes to the frame picture; Present copies it to the window.
  ASSERT_TRUE(renderer_->DrawFrame());
  EXPECT_EQ(window.ReadPixels(), painted);
  renderer_->Present(kWidth, kHeight);
  const auto still = window.ReadPixels();
  EXPECT_EQ(still, renderer_->ReadFrame());
  // A moving frame is drawn in the window, graded, its interface at full size; Present leaves it.
  paint();
  Turn(2);
  ASSERT_TRUE(renderer_->DrawFrame());
  ASSERT_EQ(renderer_->lastDrawnScale(), kMovingScale);
  const auto moving = window.ReadPixels();
  EXPECT_GT(DifferingPixels(still, moving, 0), 0);
  EXPECT_LT(DifferingPixels(still, moving, 64), kWidth * kHeight / 20);
  EXPECT_EQ(Bar(moving), Bar(still));
  renderer_->Present(kWidth, kHeight);
  EXPECT_EQ(window.ReadPixels(), moving);
  // The frame picture, made when it is read, is the window's picture.
  EXPECT_EQ(renderer_->ReadFrame(), moving);
  // Once the window has shown it, Present puts the frame picture up again.
  paint();
  renderer_->Present(kWidth, kHeight);
  EXPECT_EQ(window.ReadPixels(), moving);
}

// The globe's layers are grids of rows that a moving view draws from a coarser level where that
// lies within half a pixel of the reduced picture; other meshes and near views keep theirs.
TEST_F(MovingViewRenderingTest, AMovingGlobeIsDrawnFromACoarserGridWhereItIsSmall) {
  const size_t kFine = 2 * 2 * 48 * 48;  // two halves of 48 × 48 cells
  struct Case {
    const char* shader;
    float distance;
    bool coarser;
  };
  const Case kCases[] = {
      {"GlobeSurface", 10, true}, {"GlobeSurface", 2.5f, false}, {"Standard", 10, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.shader) + " at " + std::to_string(c.distance));
    auto material = std::make_shared<Material>(c.shader);
    material->SetColor("_Color", {0.9f, 0.5f, 0.2f, 1});
    material->SetColor("_MainColor", {0.9f, 0.5f, 0.2f, 1});
    auto* renderer = ball_->GetComponent<MeshRenderer>();
    renderer->SetSharedMaterials({material, material});
    ball_->GetComponent<MeshFilter>()->mesh = MeshPrimitives::Sphere(2, 96, 48, true);
    camera_->SetPosition({0, 0, -c.distance});
    camera_->LookAt(Vec3(0));
    const auto still = Draw();
    ASSERT_EQ(renderer_->stats().meshTriangles, static_cast<long>(kFine));
    Turn(0.5f);
    ASSERT_TRUE(renderer_->DrawFrame());
    ASSERT_EQ(renderer_->lastDrawnScale(), kMovingScale);
    EXPECT_EQ(renderer_->stats().meshTriangles < static_cast<long>(kFine), c.coarser);
    EXPECT_LT(DifferingPixels(still, renderer_->ReadFrame(), 64), kWidth * kHeight / 20);
    // At rest the whole mesh again.
    ASSERT_TRUE(renderer_->DrawFrame());
    EXPECT_EQ(renderer_->stats().meshTriangles, static_cast<long>(kFine));
  }
}

TEST_F(MovingViewRenderingTest, ADriftIsDrawnOnlyAsOftenAsAsked) {
  ASSERT_TRUE(renderer_->DrawFrame());
  RenderSettings::SetDriftRedrawInterval(0.2f);
  int drawn = 0;
  for (int frame = 0; frame < 30; ++frame) {  // one second at 30 frames a second
    engine_->Step(1.0f / 30);
    Turn(0.1f);
    drawn += renderer_->DrawFrame() ? 1 : 0;
  }
  EXPECT_GE(drawn, 4);
  EXPECT_LE(drawn, 6);
  // Anything else is drawn at once, drift or not.
  engine_->Step(1.0f / 30);
  Turn(0.1f);
  bar_->color = {1, 0, 0, 1};
  EXPECT_TRUE(renderer_->DrawFrame());
  // Without the interval every drifted frame is drawn.
  RenderSettings::SetDriftRedrawInterval(0);
  for (int frame = 0; frame < 5; ++frame) {
    engine_->Step(1.0f / 30);
    Turn(0.1f);
    EXPECT_TRUE(renderer_->DrawFrame()) << frame;
  }
}

}  // namespace
}  // namespace kst
