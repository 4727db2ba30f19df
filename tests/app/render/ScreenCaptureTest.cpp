// The screen drawn off screen at another size (the shared screenshot's 3840 × 2160): the same
// picture, the interface grown with it and drawn sharp, the frame on screen left as it was.
#include <algorithm>

#include "RenderingFixture.h"
#include "platform/render/Material.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kst {
namespace {

class ScreenCaptureTest : public test::RenderingFixture {
 protected:
  void SetUp() override {
    RenderingFixture::SetUp();
    if (IsSkipped()) return;
    MakeCamera({0, 0, -10});
    MakeSun({30, 20, 0});
    auto material = std::make_shared<Material>("Standard");
    material->SetColor("_Color", {0.2f, 0.4f, 0.9f, 1});
    MakeMeshNode("Ball", Sphere(2.5f), material);
    Node* gui = Node::Create("GUI");
    gui->AddComponent<RectTransform>();
    gui->AddComponent<Canvas>();
    Node* label = Node::Create("Label", gui);
    auto* rect = label->AddComponent<RectTransform>();
    rect->SetSizeDelta({140, 30});
    rect->SetAnchoredPosition({0, -40});
    text_ = label->AddComponent<Text>();
    text_->text = "Kestrane";
    text_->fontSize = 16;
    text_->alignment = TextAnchor::MiddleCenter;
    gui->GetComponent<RectTransform>()->ApplyLayout();
  }
  std::vector<uint8_t> Capture(int width, int height) {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer_->CaptureScreen(width, height, rgba));
    EXPECT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    return rgba;
  }
  // The capture reduced by `factor` in both directions, averaging each block.
  static std::vector<uint8_t> Reduce(const std::vector<uint8_t>& rgba, int width, int factor) {
    const int height = static_cast<int>(rgba.size() / 4) / width;
    std::vector<uint8_t> out(rgba.size() / (factor * factor));
    for (int y = 0; y < height / factor; ++y)
      for (int x = 0; x < width / factor; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < factor; ++dy)
            for (int dx = 0; dx < factor; ++dx)
              sum +=
                  rgba[((y * factor + dy) * static_cast<size_t>(width) + x * factor + dx) * 4 + c];
          out[(static_cast<size_t>(y) * (width / factor) + x) * 4 + c] =
              static_cast<uint8_t>(sum / (factor * factor));
        }
    return out;
  }
  // Pixels of the text's white: fully covered ones and those of its soft edge.
  static std::pair<int, int> TextPixels(const std::vector<uint8_t>& rgba) {
    int full = 0, edge = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      const int low = std::min({rgba[i], rgba[i + 1], rgba[i + 2]});
      if (low > 230)
        ++full;
      else if (low > 60 && rgba[i] > 60 && rgba[i + 2] < 200)
        ++edge;
    }
    return {full, edge};
  }
  Text* text_ = nullptr;
};

TEST_F(ScreenCaptureTest, FourTimesTheSizeShowsTheSamePicture) {
  const auto frame = Draw();
  const auto capture = Capture(kWidth * 4, kHeight * 4);
  const auto reduced = Reduce(capture, kWidth * 4, 4);
  // The ball and the label in the same places: only the edges of the glyphs, drawn at the larger
  // size, differ a little.
  EXPECT_LT(DifferingPixels(frame, reduced, 48), kWidth * kHeight / 30);
  EXPECT_GT(DifferingPixels(frame, std::vector<uint8_t>(frame.size(), 0), 48),
            kWidth * kHeight / 10);
}

TEST_F(ScreenCaptureTest, TheInterfaceIsDrawnAtTheLargerSizeNotStretched) {
  const auto [frameFull, frameEdge] = TextPixels(Draw());
  const auto [full, edge] = TextPixels(Capture(kWidth * 4, kHeight * 4));
  ASSERT_GT(frameFull, 0);
  // Sixteen times the pixels, and glyphs drawn at four times the size have a thinner soft edge
  // for their area than the small glyphs would, stretched.
  EXPECT_GT(full, frameFull * 8);
  EXPECT_LT(static_cast<float>(edge) / full, static_cast<float>(frameEdge) / frameFull * 0.6f);
}

TEST_F(ScreenCaptureTest, TheFrameOnScreenIsLeftAsItWas) {
  const auto before = Draw();
  Capture(kWidth * 3, kHeight * 3);
  EXPECT_EQ(renderer_->frameWidth(), kWidth);
  renderer_->DrawFrame();
  EXPECT_EQ(DifferingPixels(before, renderer_->ReadFrame(), 0), 0);
}

TEST_F(ScreenCaptureTest, AWiderPictureKeepsTheInterfaceCentred) {
  Draw();
  constexpr int kW = 3840, kH = 2160;
  const auto capture = Capture(kW, kH);
  // The label's text sits centred across the width, below the middle.
  long sumX = 0, count = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = (static_cast<size_t>(y) * kW + x) * 4;
      if (std::min({capture[i], capture[i + 1], capture[i + 2]}) > 230) sumX += x, ++count;
    }
  ASSERT_GT(count, 1000);
  EXPECT_NEAR(static_cast<double>(sumX) / count, kW / 2.0, kW / 40.0);
}

TEST_F(ScreenCaptureTest, SizesOutOfRangeAreRefused) {
  std::vector<uint8_t> rgba;
  for (const auto& [w, h] : {std::pair{0, 100}, {100, -1}, {1 << 20, 100}})
    EXPECT_FALSE(renderer_->CaptureScreen(w, h, rgba)) << w << "x" << h;
}

}  // namespace
}  // namespace kst
