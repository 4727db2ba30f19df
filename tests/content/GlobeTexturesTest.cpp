// The globe's pictures: every texture of every library has its promised size and real content,
// the maps put the Earth where it belongs, and the water mask agrees with the elevation model.

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <unordered_map>

#include "content/ContentLevels.h"
#include "content/GeoSample.h"
#include "content/GlobeContent.h"

namespace kst::test {

// Decodes the globe's pictures and tests them both as files and as maps. The file tests go through
// all library bundles and the built-in globe's asset list, checking side lengths, colour spread
// and the number of pictures. The map tests run once per level and use LoadPair, which joins the
// western and eastern pictures of a set so that they can be sampled by latitude and longitude.
// LoadPair returns nothing when a bundle or picture is missing or does not decode, so callers must
// check the result before sampling.
std::optional<HemispherePair> LoadPair(const std::string& set, const std::string& level) {
  // Which bundle carries which set: the style sets travel in their style's library.
  static const std::map<std::string, std::string> kBundleOfSet = {{"Borders", "matlibrary_borders"},
                                                                  {"Sea", "matlibrary_sea"},
                                                                  {"SeaSpecular", "matlibrary_sea"},
                                                                  {"SeaNormal", "matlibrary_sea"},
                                                                  {"Aster", "matlibrary_aster"}};
  auto it = kBundleOfSet.find(set);
  // "Sea" at "2K" gives "matlibrary_sea2k", while a set that is not in the map, such as "Surface"
  // at "4K", gives the base library "matlibrary_4k". Any level other than 2K and 4K is taken as
  // 8K.
  std::string bundleName = (it != kBundleOfSet.end() ? it->second : std::string("matlibrary_")) +
                           (level == "2K"   ? "2k"
                            : level == "4K" ? "4k"
                                            : "8k");
  auto bundle = GlobeContent::LoadBundle(bundleName);
  // Adds no failure here, so a missing bundle is reported by the caller's assertion.
  if (!bundle) return std::nullopt;
  HemispherePair pair;
  for (int h = 0; h < 2; ++h) {
    // For example "SeaNormal4K_East". The set name goes into the picture name even where several
    // sets share one bundle.
    std::string stem = set + level + (h == 0 ? "_West" : "_East");
    const BundleAsset* asset = nullptr;
    // The set does not fix the file format, so both extensions are tried; a .jpg wins if both
    // exist.
    for (const char* ext : {".jpg", ".png"})
      if (!asset) asset = bundle->Find(stem + ext, AssetKind::Image);
    if (!asset) {
      ADD_FAILURE() << bundleName << " holds no " << stem;
      return std::nullopt;
    }
    auto image = GlobeContent::Decode(asset->bytes.data(), asset->bytes.size());
    if (!image) {
      ADD_FAILURE() << stem << " does not decode";
      return std::nullopt;
    }
    (h == 0 ? pair.west : pair.east) = std::move(*image);
  }
  return pair;
}

namespace {

class GlobeTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  }
};

// Largest spread of any channel: 0 for a picture of one colour.
int Spread(const GlobeContent::Image& image) {
  // Channels are interleaved, so each one is read from its own offset in steps of the channel
  // count. Two RGB pixels (10, 20, 30) and (10, 90, 30) have spreads 0, 70 and 0, which gives 70.
  // An image without pixels gives 0, because the maximum starts there.
  int spread = 0;
  for (int c = 0; c < image.channels; ++c) {
    int lo = 255, hi = 0;
    for (size_t i = c; i < image.pixels.size(); i += image.channels) {
      lo = std::min<int>(lo, image.pixels[i]);
      hi = std::max<int>(hi, image.pixels[i]);
    }
    spread = std::max(spread, hi - lo);
  }
  return spread;
}

std::string Stem(const std::string& file) {
  // Cuts at the first dot: "Borders2K_West.jpg" becomes "Borders2K_West". A name without a dot is
  // returned whole.
  return file.substr(0, file.find('.'));
}

TEST_F(GlobeTexturesTest, EveryLibraryPictureHasItsSizeAndContent) {
  size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(GlobeContent::BundleDir())) {
    std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start, so this is a prefix test that passes over
    // the scene, shared and manifest bundles.
    if (name.rfind("matlibrary_", 0) != 0) continue;
    auto bundle = GlobeContent::LoadBundle(name);
    ASSERT_TRUE(bundle);
    for (const auto& asset : bundle->assets()) {
      if (asset.kind != AssetKind::Image) continue;
      auto side = ExpectedSide(Stem(asset.name));
      // A picture whose name has no expected side fails the test, so a new set has to be made
      // known to ExpectedSide.
      ASSERT_TRUE(side) << name << ": unexpected picture " << asset.name;
      auto image = GlobeContent::Decode(asset.bytes.data(), asset.bytes.size());
      ASSERT_TRUE(image) << asset.name << " does not decode";
      EXPECT_EQ(image->width, *side) << asset.name;
      EXPECT_EQ(image->height, *side) << asset.name;
      EXPECT_GT(Spread(*image), 16) << asset.name << " is (nearly) one colour";
      ++checked;
    }
  }
  // Per level: base 5 sets, Borders 1, Sea 3, Aster 1; two hemispheres; three levels.
  EXPECT_EQ(checked, 60u);
}

TEST_F(GlobeTexturesTest, BuiltInFilesAndSkyHaveTheirSizes) {
  auto assets = GlobeContent::ParseFile(GlobeContent::Dir() / "globe/globe-assets.json");
  ASSERT_TRUE(assets.is_object());
  size_t textures = 0;
  for (const auto& a : assets["assets"]) {
    if (a["kind"] != "Texture") continue;
    std::string name = a["name"];
    auto image =
        GlobeContent::DecodeFile(GlobeContent::Dir() / "globe" / a["file"].get<std::string>());
    ASSERT_TRUE(image) << a["file"];
    EXPECT_GT(Spread(*image), 16) << name;
    // The sky is one picture, twice as wide as high, and not a pair of square hemispheres, so its
    // size is given here.
    if (name == "Sky") {
      EXPECT_EQ(image->width, 4096);
      EXPECT_EQ(image->height, 2048);
    } else {
      auto side = ExpectedSide(name);
      ASSERT_TRUE(side) << name;
      EXPECT_EQ(image->width, *side) << name;
      EXPECT_EQ(image->height, *side) << name;
    }
    ++textures;
  }
  EXPECT_EQ(textures, 11u);  // surface, specular, normal, lights, clouds per hemisphere; the sky
}

class GlobeTexturesAtEveryLevel : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  }
};

TEST_P(GlobeTexturesAtEveryLevel, ContinentsLieInTheirPlaces) {
  auto surface = LoadPair("Surface", GetParam());
  ASSERT_TRUE(surface);
  for (const SurfaceLook& look : kSurfaceLooks) {
    const auto c = surface->At(look.place.lat, look.place.lon);
    EXPECT_TRUE(look.matches(c)) << look.place.what << " is " << look.what << ", not " << c[0]
                                 << ", " << c[1] << ", " << c[2];
  }

  auto lights = LoadPair("Lights", GetParam());
  ASSERT_TRUE(lights);
  // Takes the brightest of five samples on a diagonal through the place, from half a degree below
  // to half a degree above. The test therefore does not hang on one pixel at any level.
  float ruhr = 0;
  for (double d = -0.5; d <= 0.5; d += 0.25)
    ruhr = std::max(ruhr, lights->At(kRuhr.lat + d, kRuhr.lon + d)[0]);
  EXPECT_GT(ruhr, 0.5f) << "the Rhine-Ruhr cities shine at night";
  EXPECT_LT(lights->At(kPacific.lat, kPacific.lon)[0], 0.05f) << "the open sea is dark";
  EXPECT_LT(lights->At(kSahara.lat, kSahara.lon)[0], 0.05f) << "the desert is dark";

  auto clouds = LoadPair("Clouds", GetParam());
  ASSERT_TRUE(clouds);
  // Both extremes start at the opposite end of the range, so the first sample replaces them. The
  // grid has 25 latitudes and 71 longitudes, and the fourth channel, alpha, is read as cloud
  // thickness.
  float clear = 1, cloudy = 0;
  for (double lat = -60; lat <= 60; lat += 5)
    for (double lon = -175; lon < 180; lon += 5) {
      float a = clouds->At(lat, lon)[3];
      clear = std::min(clear, a);
      cloudy = std::max(cloudy, a);
    }
  EXPECT_LT(clear, 0.05f) << "somewhere the sky is clear";
  EXPECT_GT(cloudy, 0.7f) << "somewhere there are thick clouds";
}

TEST_P(GlobeTexturesAtEveryLevel, AsterColoursReadBackAsElevation) {
  auto ramp = AsterRamp::Load();
  ASSERT_TRUE(ramp);
  auto aster = LoadPair("Aster", GetParam());
  ASSERT_TRUE(aster);
  auto elevation = [&](const Place& p) {
    auto c = aster->At(p.lat, p.lon);
    // Samples run from 0 to 1 but the ramp takes colours from 0 to 255, hence the scaling.
    return ramp->Elevation({c[0] * 255, c[1] * 255, c[2] * 255});
  };
  EXPECT_GT(elevation(kTibet), 4000) << "the Tibetan plateau";
  EXPECT_LT(elevation(kPacific), -3000) << "the deep Pacific";
  EXPECT_GT(elevation(kSahara), 150);
  EXPECT_LT(elevation(kSahara), 1500);
  EXPECT_GT(elevation(kGreenland), 1500) << "the Greenland ice sheet";
}

// The elevation (read back from the ASTER colours) is below sea level under at least 95 % of
// the area that the water mask (the specular map: 0.25 on open water, 0 on land) calls open
// water.
TEST_P(GlobeTexturesAtEveryLevel, WaterMaskAgreesWithElevation) {
  auto ramp = AsterRamp::Load();
  ASSERT_TRUE(ramp);
  auto water = LoadPair("Specular", GetParam());
  auto aster = LoadPair("Aster", GetParam());
  ASSERT_TRUE(water && aster);
  // Decoding every pixel against the ramp is slow; colours repeat, so remember them.
  std::unordered_map<int, float> decoded;
  auto below = [&](const std::array<float, 4>& c) {
    // Each channel is cut to 6 bits and the three are packed into an 18-bit key, so there are at
    // most 262,144 ramp lookups. The colour decoded is the middle of its 4-wide cell: a channel
    // value of 100 falls in cell 25 and is looked up as 102.
    int r = static_cast<int>(c[0] * 255) >> 2, g = static_cast<int>(c[1] * 255) >> 2,
        b = static_cast<int>(c[2] * 255) >> 2;
    int key = (r << 12) | (g << 6) | b;
    auto it = decoded.find(key);
    if (it == decoded.end())
      it = decoded.emplace(key, ramp->Elevation({r * 4.0f + 2, g * 4.0f + 2, b * 4.0f + 2})).first;
    return it->second < 0;
  };
  double ocean = 0, oceanBelow = 0;
  constexpr double kStep = 0.25;  // degrees
  for (double lat = -89.9; lat < 90; lat += kStep) {
    // Grid cells shrink towards the poles, so each sample counts with the cosine of its latitude.
    // A sample at 60° weighs half of one at the equator; without this the polar regions would
    // dominate both ratios.
    double area = std::cos(lat * std::numbers::pi / 180);
    for (double lon = -179.9; lon < 180; lon += kStep) {
      // The threshold lies halfway between the mask's two values, so slight picture noise does not
      // turn land into water.
      if (water->At(lat, lon)[0] < 0.125f) continue;
      ocean += area;
      if (below(aster->At(lat, lon))) oceanBelow += area;
    }
  }
  // Guards the division below: an empty mask fails here.
  ASSERT_GT(ocean, 0);
  EXPECT_GE(oceanBelow / ocean, 0.95) << "water and elevation disagree";
  // Open water covers about 70 % of the Earth; the mask must be of that size.
  double total = 0;
  // Must use the same latitudes and step as the sampling loop. Each row adds its weight 1,440
  // times, once per longitude sampled above.
  for (double lat = -89.9; lat < 90; lat += kStep)
    total += std::cos(lat * std::numbers::pi / 180) * (360 / kStep);
  EXPECT_GT(ocean / total, 0.6);
  EXPECT_LT(ocean / total, 0.75);
}

INSTANTIATE_TEST_SUITE_P(Levels, GlobeTexturesAtEveryLevel, ::testing::Values("2K", "4K", "8K"),
                         [](const auto& info) { return std::string("Level") + info.param; });

}  // namespace
}  // namespace kst::test
