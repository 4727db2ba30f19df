#pragma once

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/bundle/Bundle.h"

namespace kst::test {

// Read access to the globe content that scripts/content.sh builds into the build's content
// folder, for the content tests. Tests skip when it has not been built (see Available()).
class GlobeContent {
 public:
  static std::filesystem::path Dir();
  static std::filesystem::path BundleDir();
  // True once a content build has finished (its stamp exists).
  static bool Available();

  // A bundle of the content server folder; fails the calling test when it can't be read.
  static std::optional<Bundle> LoadBundle(const std::string& name);
  // JSON of a text-like asset (comments allowed).
  static nlohmann::json ParseAsset(const BundleAsset& asset);
  static nlohmann::json ParseFile(const std::filesystem::path& path);

  struct Image {
    int width = 0, height = 0, channels = 0;  // channels as stored in the file
    std::vector<unsigned char> pixels;        // rows from the top, `channels` per pixel
    const unsigned char* at(int x, int y) const {
      return &pixels[(static_cast<size_t>(y) * width + x) * channels];
    }
  };
  static std::optional<Image> Decode(const unsigned char* bytes, size_t size);
  static std::optional<Image> DecodeFile(const std::filesystem::path& path);
};

// The ASTER colour ramp as authored (content/globe/aster-ramp.json), with the inverse lookup a
// legend needs: the elevation whose ramp colour lies nearest to a colour.
class AsterRamp {
 public:
  static std::optional<AsterRamp> Load();

  struct Stop {
    float metres;
    std::array<float, 3> rgb;
  };
  const std::vector<Stop>& stops() const { return stops_; }
  std::array<float, 3> Color(float metres) const;
  float Elevation(const std::array<float, 3>& rgb) const;
  // The same by chromaticity (r, g, b over their sum) alone, for colours that light has made
  // brighter or darker than the ramp's.
  float ElevationByChromaticity(const std::array<float, 3>& rgb) const;

  static constexpr float kLowest = -11000, kHighest = 8848, kStep = 10;

 private:
  std::vector<Stop> stops_;
  std::vector<std::array<float, 3>> table_;  // Color() every kStep metres
};

}  // namespace kst::test
