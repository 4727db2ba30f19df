// Screen pictures as PNG files: rows the right way up, the colours kept, and no alpha channel
// when the picture is opaque.
#include "app/render/PngWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "support/TempDir.h"

namespace kst {
namespace {

struct WriteCase {
  const char* name;
  uint8_t alpha;      // of the lower-left pixel; the others are opaque
  uint8_t colorType;  // in the PNG header: 2 RGB, 6 RGBA
};

constexpr WriteCase kCases[] = {
    {"opaque pictures are RGB", 255, 2},
    {"pictures with transparency keep their alpha", 128, 6},
};

TEST(PngWriter, WritesTheRowsTopFirstWithTheChannelsThePictureNeeds) {
  test::TempDir dir;
  for (const WriteCase& c : kCases) {
    // 2 × 2, bottom row first: red, green; then blue, white.
    const std::vector<uint8_t> rgba = {255, 0, 0,   c.alpha, 0,   255, 0,   255,
                                       0,   0, 255, 255,     255, 255, 255, 255};
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(PngWriter::WriteBottomUp(path, 2, 2, rgba)) << c.name;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 26u) << c.name;
    EXPECT_EQ(bytes[25], c.colorType) << c.name;
    Texture picture;
    ASSERT_TRUE(picture.LoadImage(bytes)) << c.name;
    // The texture, like the frame, counts rows from the bottom.
    EXPECT_EQ(picture.GetPixel(0, 0), Vec4(1, 0, 0, c.alpha / 255.0f)) << c.name;
    EXPECT_EQ(picture.GetPixel(1, 0), Vec4(0, 1, 0, 1)) << c.name;
    EXPECT_EQ(picture.GetPixel(0, 1), Vec4(0, 0, 1, 1)) << c.name;
    EXPECT_EQ(picture.GetPixel(1, 1), Vec4(1, 1, 1, 1)) << c.name;
  }
}

TEST(PngWriter, AFileThatCannotBeWrittenIsLogged) {
  Log::SetEcho(false);
  Log::Clear();
  test::TempDir dir;
  const std::vector<uint8_t> rgba(4, 255);
  EXPECT_FALSE(PngWriter::WriteBottomUp((dir / "missing/shot.png").string(), 1, 1, rgba));
  ASSERT_FALSE(Log::ErrorLines().empty());
  EXPECT_NE(Log::ErrorLines().back().find("can't write"), std::string::npos);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace kst
