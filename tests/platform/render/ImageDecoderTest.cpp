// The picture decoder with real pictures of every layout and with hostile ones: headers that
// claim huge sizes are refused before any pixel memory is taken, and damaged data ends in an
// error, never in a crash.
#include "platform/render/ImageDecoder.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The engine's tests link no program code, so they carry their own private copy of the writer
// that makes the test pictures.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "support/AllocationProbe.h"

namespace kst {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(std::uint8_t(v >> shift));
}

// A PNG whose header claims width × height and whose chunks are laid out correctly, but whose
// pixel data is a few bytes only: what a hostile server sends to make the decoder allocate.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Append32(b, 13);
  b.insert(b.end(), {'I', 'H', 'D', 'R'});
  Append32(b, width);
  Append32(b, height);
  b.insert(b.end(), {8, 6, 0, 0, 0});
  Append32(b, 0);  // CRC, unchecked by the header reader
  Append32(b, 4);
  b.insert(b.end(), {'I', 'D', 'A', 'T', 0x78, 0x9c, 0x03, 0x00});
  Append32(b, 0);
  Append32(b, 0);
  b.insert(b.end(), {'I', 'E', 'N', 'D'});
  Append32(b, 0xae426082);
  return b;
}

// A real JPEG of width × height: the top half red, the bottom half blue.
Bytes RealJpeg(int width, int height) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(size_t(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const bool top = cinfo.next_scanline < JDIMENSION(height / 2);
    for (int x = 0; x < width; ++x) {
      row[size_t(x) * 3 + 0] = top ? 255 : 0;
      row[size_t(x) * 3 + 1] = 0;
      row[size_t(x) * 3 + 2] = top ? 0 : 255;
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes bytes(out, out + outSize);
  std::free(out);
  jpeg_destroy_compress(&cinfo);
  return bytes;
}

// The same header with the frame's size replaced.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
  Bytes b = RealJpeg(16, 16);
  for (size_t i = 2; i + 9 < b.size(); ++i) {
    if (b[i] == 0xff && b[i + 1] == 0xc0) {
      b[i + 5] = std::uint8_t(height >> 8);
      b[i + 6] = std::uint8_t(height);
      b[i + 7] = std::uint8_t(width >> 8);
      b[i + 8] = std::uint8_t(width);
      break;
    }
  }
  return b;
}

Bytes WritePng(int width, int height, int components, const std::vector<std::uint8_t>& pixels) {
  Bytes out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<Bytes*>(context);
        o->insert(o->end(), static_cast<std::uint8_t*>(data),
                  static_cast<std::uint8_t*>(data) + size);
      },
      &out, width, height, components, pixels.data(), width * components);
  return out;
}

struct Claim {
  const char* name;
  Bytes bytes;
};

void PrintTo(const Claim& c, std::ostream* os) {
  *os << c.name;
}

class ImageDecoderClaimTest : public ::testing::TestWithParam<Claim> {};

TEST_P(ImageDecoderClaimTest, IsRefusedBeforeAnyPixelMemoryIsTaken) {
  std::optional<test::AllocationProbe> probe;
  if (test::AllocationProbe::Available()) probe.emplace();
  std::string error;
  EXPECT_FALSE(ImageDecoder::ReadHeader(GetParam().bytes, error));
  EXPECT_NE(error.find("more than the limit"), std::string::npos) << error;
  std::vector<std::uint8_t> rgba;
  EXPECT_FALSE(ImageDecoder::Decode(GetParam().bytes, rgba, error));
  EXPECT_TRUE(rgba.empty());
  if (probe) {
    EXPECT_LT(probe->largest(), 1u << 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ImageDecoderClaimTest,
                         ::testing::Values(Claim{"Png16384Square", PngClaiming(16384, 16384)},
                                           Claim{"PngTooWide", PngClaiming(8193, 1)},
                                           Claim{"PngSidesFitPixelsDoNot", PngClaiming(8192, 8192)},
                                           Claim{"PngLargestWord",
                                                 PngClaiming(0xffffffff, 0xffffffff)},
                                           Claim{"Jpeg16384Square", JpegClaiming(16384, 16384)},
                                           Claim{"JpegTooTall", JpegClaiming(1, 8193)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecoderTest, PngOfEveryLayoutBecomesRgbaBottomRowFirst) {
  // 2 × 2: the top row holds values 10 and 20, the bottom row 30 and 40 (gray, alpha 200).
  const std::vector<std::uint8_t> gray = {10, 20, 30, 40};
  struct Layout {
    int components;
    std::vector<std::uint8_t> lowerLeft;  // expected RGBA of pixel (0, 0), the bottom-left
  };
  for (const Layout& layout : {Layout{1, {30, 30, 30, 255}}, Layout{2, {30, 30, 30, 200}},
                               Layout{3, {30, 31, 32, 255}}, Layout{4, {30, 31, 32, 200}}}) {
    std::vector<std::uint8_t> pixels;
    for (std::uint8_t v : gray) {
      if (layout.components <= 2) {
        pixels.push_back(v);
      } else {
        pixels.insert(pixels.end(), {v, std::uint8_t(v + 1), std::uint8_t(v + 2)});
      }
      if (layout.components % 2 == 0) pixels.push_back(200);
    }
    std::vector<std::uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(ImageDecoder::Decode(WritePng(2, 2, layout.components, pixels), rgba, error))
        << layout.components << ": " << error;
    ASSERT_EQ(rgba.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4), layout.lowerLeft)
        << layout.components << " components";
    EXPECT_EQ(rgba[8], 10) << layout.components << " components";  // upper-left
  }
}

TEST(ImageDecoderTest, JpegDecodesBottomRowFirstAndRefusesDamage) {
  const Bytes jpeg = RealJpeg(32, 16);
  std::string error;
  auto header = ImageDecoder::ReadHeader(jpeg, error);
  ASSERT_TRUE(header) << error;
  EXPECT_EQ(header->format, ImageDecoder::Format::Jpeg);
  EXPECT_EQ(header->width, 32);
  EXPECT_EQ(header->height, 16);
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(ImageDecoder::Decode(jpeg, rgba, error)) << error;
  ASSERT_EQ(rgba.size(), 32u * 16 * 4);
  EXPECT_GT(rgba[2], 200);  // the bottom-left is blue
  EXPECT_LT(rgba[0], 40);
  EXPECT_EQ(rgba[3], 255);
  EXPECT_GT(rgba[rgba.size() - 4], 200);  // the top-right is red

  // Cut short: libjpeg would fill in grey and call it a warning; here it is an error.
  Bytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * 2 / 3));
  EXPECT_FALSE(ImageDecoder::Decode(cut, rgba, error));
  EXPECT_TRUE(rgba.empty());
  EXPECT_NE(error.find("damaged JPEG picture"), std::string::npos) << error;
  // Only the start of a header: refused at the header already.
  EXPECT_FALSE(ImageDecoder::ReadHeader(Bytes(jpeg.begin(), jpeg.begin() + 9), error));
  EXPECT_FALSE(ImageDecoder::ReadHeader(Bytes{0xff, 0xd8, 0xff}, error));
}

}  // namespace
}  // namespace kst
