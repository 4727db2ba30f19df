// Bundles a hostile content server sends to exhaust memory: pictures whose headers claim more
// pixels than any content of ours has. The bundle is refused with a clear line before anything
// is allocated for the pixels, is never cached, and a copy planted in the cache is refused too.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "core/AssetBundleManager.h"
#include "core/BundleManagerFixture.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/DownloadCache.h"
#include "support/AllocationProbe.h"

namespace kst::test {
namespace {

std::string Big32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG with a correct chunk layout whose header claims width × height (about 60 bytes).
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(width) + Big32(height) +
         std::string("\x08\x06\x00\x00\x00", 5) + Big32(0) + Big32(4) + "IDAT" +
         std::string("\x78\x9c\x03\x00", 4) + Big32(0) + Big32(0) + "IEND" + Big32(0xae426082);
}

struct HostileBundle {
  const char* name;
  std::uint32_t width, height;
  int pictures;
  const char* refusal;  // what the error line says
};

void PrintTo(const HostileBundle& h, std::ostream* os) {
  *os << h.name;
}

class HostileBundleTest : public BundleManagerTest,
                          public ::testing::WithParamInterface<HostileBundle> {};

TEST_P(HostileBundleTest, IsRefusedBeforeAllocatingAndNeverCached) {
  const HostileBundle& h = GetParam();
  std::string assets;
  for (int i = 0; i < h.pictures; ++i) {
    const std::string file = "huge" + std::to_string(i) + ".png";
    bed_.WriteSource(file, PngClaiming(h.width, h.height));
    assets += std::string(i ? "," : "") + R"({"file": ")" + file +
              R"(", "kind": "image", "name": "Huge)" + std::to_string(i) + R"("})";
  }
  ASSERT_EQ(bed_.Build(R"({"platform": "Linux", "bundles": [{"name": "tile_huge", "assets": [)" +
                           assets + "]}]}",
                       /*merge=*/true),
            "");
  const auto bytes = bed_.BundleBytes("tile_huge");
  EXPECT_LT(bytes.size(), 4096u);

  std::optional<AllocationProbe> probe;
  if (AllocationProbe::Available()) probe.emplace();
  StartOnline();
  auto op = AssetBundleManager::LoadAssetAsync("tile_huge", "Huge0", BundleAssetType::Texture);
  ASSERT_TRUE(bed_.RunUntil([&] { return op->IsDone(); }));
  EXPECT_FALSE(op->GetAssetObject());
  const std::string& error = AssetBundleManager::m_DownloadingErrors["tile_huge"];
  EXPECT_NE(error.find("bundle tile_huge: "), std::string::npos) << error;
  EXPECT_NE(error.find(h.refusal), std::string::npos) << error;
  EXPECT_TRUE(HasErrorLine(h.refusal));
  const std::string hash = ContentHash::Of(bytes);
  EXPECT_FALSE(AssetBundleManager::Cache().Has("tile_huge", hash));
  if (probe) {
    EXPECT_LT(probe->largest(), std::size_t{64} << 20);
  }

  // Planted in the cache (as an earlier program version might have stored it), it is refused
  // on load, removed, and nothing is allocated for it either.
  const auto entry = AssetBundleManager::Cache().directory() / "tile_huge" / hash;
  std::filesystem::create_directories(entry.parent_path());
  std::ofstream(entry, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  StartOnline();
  ASSERT_TRUE(AssetBundleManager::Cache().Has("tile_huge", hash));
  EXPECT_FALSE(AssetBundleManager::Cache().Load("tile_huge", hash));
  EXPECT_FALSE(AssetBundleManager::Cache().Has("tile_huge", hash));
  EXPECT_TRUE(HasErrorLine(h.refusal));
  if (probe) {
    EXPECT_LT(probe->largest(), std::size_t{64} << 20);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HostileBundleTest,
    ::testing::Values(
        // Twelve pictures of 16384 × 16384: 12 GiB of pixels from a bundle of under 1 KB.
        HostileBundle{"TwelvePicturesOf16384Square", 16384, 16384, 12,
                      "is 16384 × 16384 pixels, more than the limit"},
        // Each picture within the limit, all of them together not.
        HostileBundle{"SevenMapsOf8192By4096", 8192, 4096, 7, "pixels, more than the limit of"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kst::test
