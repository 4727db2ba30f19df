#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderTarget.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

// A 2 × 2 RGBA PNG: top row red, green; bottom row blue, white at alpha 128.
const std::vector<uint8_t> kPng2x2 = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class TextureTest : public ::testing::Test {
 protected:
  TextureTest() {
    Log::SetEcho(false);
    Log::Clear();
  }
  ~TextureTest() override {
    RenderTarget::SetActive(nullptr);
    RenderBackend::SetCurrent(nullptr);
  }
};

TEST_F(TextureTest, PngIsDecodedOnFirstUseWithTheBottomRowFirst) {
  Texture t;
  t.name = "flag";
  const auto before = t.version();
  ASSERT_TRUE(t.LoadImage(kPng2x2));
  EXPECT_EQ(t.width(), 2);
  EXPECT_EQ(t.height(), 2);
  EXPECT_GT(t.version(), before);
  EXPECT_EQ(t.encodedData().size(), kPng2x2.size());
  EXPECT_EQ(t.GetPixel(0, 0), Vec4(0, 0, 1, 1));  // lower-left: blue
  EXPECT_EQ(t.GetPixel(1, 0), Vec4(1, 1, 1, 128 / 255.0f));
  EXPECT_EQ(t.GetPixel(0, 1), Vec4(1, 0, 0, 1));  // upper-left: red
  EXPECT_EQ(t.GetPixel(1, 1), Vec4(0, 1, 0, 1));
  EXPECT_EQ(t.pixels().size(), 16u);
  t.SetPixel(0, 0, Vec4(0, 0, 0, 1));  // an edit makes the encoded copy stale
  EXPECT_TRUE(t.encodedData().empty());
  EXPECT_TRUE(Log::ErrorLines().empty());
}

TEST_F(TextureTest, DroppedDecodedPixelsComeBackAsTheyWereOnlyForAnEncodedPicture) {
  Texture encoded;
  ASSERT_TRUE(encoded.LoadImage(kPng2x2));
  const std::vector<uint8_t> decoded = encoded.pixels();
  const auto version = encoded.version();
  EXPECT_TRUE(encoded.holdsDecodedPixels());
  encoded.DropDecodedPixels();
  EXPECT_FALSE(encoded.holdsDecodedPixels());
  EXPECT_EQ(encoded.version(), version);
  EXPECT_EQ(encoded.pixels(), decoded);

  // Pixels set by hand have nothing to come back from: they stay.
  Texture drawn(2, 1);
  drawn.Fill(Vec4(1, 0, 0, 1));
  drawn.DropDecodedPixels();
  EXPECT_TRUE(drawn.holdsDecodedPixels());
  EXPECT_EQ(drawn.GetPixel(1, 0), Vec4(1, 0, 0, 1));
  EXPECT_TRUE(Log::ErrorLines().empty());
}

TEST_F(TextureTest, BadBytesKeepThePreviousPictureAndLogAnError) {
  Texture t(3, 1);
  t.name = "sprite";
  t.Fill(Vec4(1, 0, 0, 1));
  EXPECT_FALSE(t.LoadImage({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
  EXPECT_FALSE(t.LoadImage({}));
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.GetPixel(2, 0), Vec4(1, 0, 0, 1));
  ASSERT_EQ(Log::ErrorLines().size(), 2u);
  EXPECT_EQ(Log::ErrorLines()[0], "Texture::LoadImage: 'sprite' is not a PNG or JPEG picture");

  // A picture cut short inside its pixel data is refused at once.
  EXPECT_FALSE(t.LoadImage(std::vector<uint8_t>(kPng2x2.begin(), kPng2x2.begin() + 45)));
  ASSERT_EQ(Log::ErrorLines().size(), 3u);
  EXPECT_EQ(Log::ErrorLines()[2],
            "Texture::LoadImage: 'sprite' is a PNG picture that is cut short or damaged");
  // So is a chunk claiming more bytes than there are (the decoder would reserve them).
  std::vector<uint8_t> huge = kPng2x2;
  huge[33] = 0x7f;  // the pixel chunk's length, now about 2 GB
  EXPECT_FALSE(t.LoadImage(huge));
  EXPECT_EQ(t.width(), 3);

  // Damaged pixel data with an intact layout: the header is fine, decoding fails on first use
  // and leaves transparent black.
  std::vector<uint8_t> damaged = kPng2x2;
  std::fill_n(damaged.begin() + 41, 19, uint8_t{0xff});  // the compressed pixels
  ASSERT_TRUE(t.LoadImage(damaged));
  EXPECT_EQ(t.width(), 2);
  EXPECT_EQ(Log::ErrorLines().size(), 4u);
  EXPECT_EQ(t.GetPixel(0, 0), Vec4(0));
  EXPECT_EQ(t.pixels().size(), 16u);
  EXPECT_EQ(Log::ErrorLines().size(), 5u);
}

TEST_F(TextureTest, Rgb24KeepsAlphaAndReinitializeShrinks) {
  Texture t(2, 2, Texture::Format::RGB24, false);
  t.SetPixel(1, 1, Vec4(0.5f, 0.25f, 1, 0));
  EXPECT_EQ(t.GetPixel(1, 1), Vec4(128 / 255.0f, 64 / 255.0f, 1, 1));
  t.Reinitialize(1, 1);
  EXPECT_EQ(t.pixels().size(), 4u);
  EXPECT_EQ(t.GetPixel(5, 5), Vec4(0, 0, 0, 1));  // coordinates clamp
}

TEST_F(TextureTest, ReadPixelsFromTheActiveTarget) {
  Engine engine;
  auto* cam = Node::Create("Camera")->AddComponent<Camera>();
  auto target = std::make_shared<RenderTarget>(8, 4, 24);
  cam->targetTexture = target;
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = Vec4(32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 1);
  cam->Render();  // without a backend: the target is cleared to the background colour
  ASSERT_TRUE(target->IsCreated());

  Texture shot(8, 4, Texture::Format::RGB24, false);
  EXPECT_FALSE(shot.ReadPixels(0, 0, 8, 4, 0, 0));  // no active target, no screen
  RenderTarget::SetActive(target);
  ASSERT_TRUE(shot.ReadPixels(0, 0, 8, 4, 0, 0));
  EXPECT_EQ(shot.GetPixel(7, 3), cam->backgroundColor);

  // Parts outside the source or the texture are skipped.
  Texture small(4, 4);
  ASSERT_TRUE(small.ReadPixels(6, 2, 4, 4, 1, 0));
  EXPECT_EQ(small.GetPixel(0, 0), Vec4(0));
  EXPECT_EQ(small.GetPixel(1, 0), cam->backgroundColor);
  EXPECT_EQ(small.GetPixel(2, 1), cam->backgroundColor);
  EXPECT_EQ(small.GetPixel(3, 0), Vec4(0));  // x = 8 lies beyond the target
  EXPECT_EQ(small.GetPixel(1, 2), Vec4(0));  // y = 4 too

  target->Release();
  EXPECT_FALSE(small.ReadPixels(0, 0, 1, 1, 0, 0));
}

TEST_F(TextureTest, BackendRendersAndServesTheScreen) {
  struct FakeBackend final : RenderBackend {
    void Render(Camera& c, RenderTarget* t) override {
      rendered = &c;
      into = t;
    }
    bool ReadScreen(int, int, int w, int h, std::vector<uint8_t>& rgba) override {
      rgba.assign(static_cast<size_t>(w) * h * 4, 200);
      return true;
    }
    Camera* rendered = nullptr;
    RenderTarget* into = nullptr;
  } backend;
  Engine engine;
  auto* cam = Node::Create("Camera")->AddComponent<Camera>();
  RenderBackend::SetCurrent(&backend);
  cam->Render();
  EXPECT_EQ(backend.rendered, cam);
  EXPECT_EQ(backend.into, nullptr);
  Texture screen(2, 2);
  ASSERT_TRUE(screen.ReadPixels(100, 100, 2, 2, 0, 0));
  EXPECT_EQ(screen.GetPixel(1, 1), Vec4(200 / 255.0f));
}

}  // namespace
}  // namespace kst
