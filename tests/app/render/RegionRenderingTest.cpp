// A region's flat view from the built content, in the real main scene, drawn off-screen on Mesa:
// the terrain shows relief that grows with the height factor, and the height legend's labels are
// drawn beside the colour ramp. Skipped when the content is not built (scripts/content.sh).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "RenderingFixture.h"
#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/MainScene.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// Large enough for the legend's labels to be drawn in readable pixels.
constexpr int kFrameWidth = 480;
constexpr int kFrameHeight = 270;

float Brightness(const std::vector<uint8_t>& rgba, int x, int y) {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * kFrameWidth + x) * 4];
  return (p[0] + p[1] + p[2]) / (3 * 255.0f);
}

// The brightness over the middle of the picture: its mean, standard deviation and range.
struct Shades {
  float mean = 0, spread = 0, range = 0;
};

Shades ShadesOfTheMiddle(const std::vector<uint8_t>& rgba) {
  float sum = 0, squares = 0, lo = 1, hi = 0;
  int n = 0;
  for (int y = kFrameHeight / 3; y < kFrameHeight * 2 / 3; ++y)
    for (int x = kFrameWidth / 4; x < kFrameWidth * 3 / 4; ++x) {
      const float b = Brightness(rgba, x, y);
      sum += b, squares += b * b, ++n;
      lo = std::min(lo, b), hi = std::max(hi, b);
    }
  Shades out;
  out.mean = sum / n;
  out.spread = std::sqrt(std::max(0.0f, squares / n - out.mean * out.mean));
  out.range = hi - lo;
  return out;
}

class RegionRenderingTest : public test::RenderingFixture {
 protected:
  void SetUp() override {
    StartMainScene(kFrameWidth, kFrameHeight);
    if (IsSkipped() || HasFatalFailure()) return;
    ado_ = ApplicationData::GetADO();
    // Sicily: Etna in the east, the coasts all round.
    ado_->gc->GUICommand("LoadTileDemo1");
    for (int frame = 0; frame < 200 && !(ado_->tileManager && ado_->tileManager->cam); ++frame)
      scene_->Step();
    ASSERT_TRUE(ado_->tileManager && ado_->tileManager->cam) << "the region never opened";
    scene_->Step(5);
    EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
  }
  void TearDown() override { StopMainScene(); }

  std::vector<uint8_t> DrawAtFactor(float factor) {
    ado_->tileManager->HightScale = factor;
    scene_->Step(2);
    return Draw();
  }

  // A label's rectangle on the screen (x0, y0, x1, y1 in pixels from the bottom left, as the
  // frame's rows run).
  static std::array<float, 4> BoxOf(const Text& label) {
    auto* rect = label.GetComponent<RectTransform>();
    if (!rect) return {0, 0, 0, 0};
    const std::array<Vec3, 4> corners = rect->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
  }

  ApplicationData* ado_ = nullptr;
};

TEST_F(RegionRenderingTest, TheTerrainShowsReliefThatGrowsWithTheHeightFactor) {
  const std::vector<uint8_t> flat = DrawAtFactor(1);
  // The middle of the picture is the island: shades of the colour ramp and of the relief, not
  // one colour.
  const Shades plain = ShadesOfTheMiddle(flat);
  EXPECT_GT(plain.spread, 0.03f) << "mean brightness " << plain.mean;
  EXPECT_GT(plain.range, 0.2f);
  // Exaggerated tenfold the mountains rise: their slopes and outlines change the picture.
  const std::vector<uint8_t> tall = DrawAtFactor(10);
  EXPECT_GT(DifferingPixels(flat, tall, 8), kFrameWidth * kFrameHeight / 40);
}

// The globe's camera stays on beneath the flat view (its globe hidden), but the region's camera
// clears the whole screen after it: the frame draws nothing for it and looks as it would
// without it.
TEST_F(RegionRenderingTest, TheGlobesCameraBeneathTheFlatViewCostsNoDrawing) {
  Node* globeCameras = ado_->GlobeBaseCams.get();
  ASSERT_NE(globeCameras, nullptr);
  ASSERT_TRUE(globeCameras->activeInHierarchy());
  Draw();  // the first frame places the labels' glyphs, which the next frames draw
  const std::vector<uint8_t> with = Draw();
  const long drawsWith = renderer_->stats().drawCalls;
  globeCameras->SetActive(false);
  const std::vector<uint8_t> without = Draw();
  EXPECT_EQ(drawsWith, renderer_->stats().drawCalls);
  EXPECT_EQ(DifferingPixels(with, without), 0);
  globeCameras->SetActive(true);
}

TEST_F(RegionRenderingTest, TheLegendsLabelsAreDrawnBesideTheRamp) {
  ASSERT_TRUE(ado_->gc->HeightGradientDisplay);
  ASSERT_TRUE(ado_->gc->HeightGradientDisplay->activeInHierarchy());
  std::vector<Text*> labels;
  for (Text* t : ado_->gc->HeightGradientDisplay->GetComponentsInChildren<Text>(false))
    if (t->text.ends_with(" m")) labels.push_back(t);
  // Sicily's range, about −4100 m (the sea floor) to 2500 m, in steps of 1000 m.
  ASSERT_GE(labels.size(), 5u);
  const std::vector<uint8_t> with = Draw();
  for (Text* t : labels) t->SetEnabled(false);
  const std::vector<uint8_t> without = Draw();

  // The pixels that changed are the labels': all within their rectangles, a few in each.
  Canvas::ForceUpdateCanvases();
  std::vector<std::array<float, 4>> boxes;
  for (const Text* t : labels) boxes.push_back(BoxOf(*t));
  std::vector<int> perLabel(labels.size(), 0);
  int inside = 0, outside = 0;
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) {
      const size_t i = (static_cast<size_t>(y) * kFrameWidth + x) * 4;
      const bool differs = std::abs(with[i] - without[i]) > 40 ||
                           std::abs(with[i + 1] - without[i + 1]) > 40 ||
                           std::abs(with[i + 2] - without[i + 2]) > 40;
      if (!differs) continue;
      bool in = false;
      for (size_t b = 0; b < boxes.size(); ++b)
        if (x >= boxes[b][0] - 2 && x <= boxes[b][2] + 2 && y >= boxes[b][1] - 2 &&
            y <= boxes[b][3] + 2) {
          ++perLabel[b];
          in = true;
        }
      ++(in ? inside : outside);
    }
  int onScreen = 0;
  for (size_t b = 0; b < labels.size(); ++b) {
    if (boxes[b][1] < 0 || boxes[b][3] > kFrameHeight) continue;  // cut off by this small frame
    ++onScreen;
    EXPECT_GT(perLabel[b], 15) << labels[b]->text << " is not drawn";
  }
  EXPECT_GE(onScreen, 4);
  EXPECT_GT(inside, 40 * static_cast<int>(labels.size())) << "the labels draw few pixels";
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace kst
