/*
 * Finds, reads and decodes the built globe content for tests, and turns the authored colour ramp
 * into a lookup that works both ways. Bundles and pictures pass through a size-limited byte reader
 * before they are parsed; failures there come back as empty optionals, while malformed JSON comes
 * back as a discarded value. The ramp's forward lookup blends between stops, and its inverse
 * searches a table of forward results sampled once at load.
 */
#include "content/GlobeContent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "platform/bundle/BundleReader.h"
#include "platform/bundle/FileBytes.h"

// The tests' own decoder, kept private to this file so it never clashes with the engine's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace kst::test {

std::filesystem::path GlobeContent::Dir() {
  return KST_BUILD_CONTENT_DIR;
}

std::filesystem::path GlobeContent::BundleDir() {
  return Dir() / "server/_assetbundles/globe2019/Linux";
}

bool GlobeContent::Available() {
  return std::filesystem::exists(Dir() / "globe-content.stamp");
}

std::optional<Bundle> GlobeContent::LoadBundle(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(BundleDir() / name, bytes, error, BundleReader::kDefaultMaxPayloadBytes)) {
    // This records a test failure but does not end the test, so callers still have to check the
    // returned optional.
    ADD_FAILURE() << error;
    return std::nullopt;
  }
  auto bundle = BundleReader::Read(bytes, name, error);
  if (!bundle) ADD_FAILURE() << error;
  return bundle;
}

nlohmann::json GlobeContent::ParseAsset(const BundleAsset& asset) {
  // The two flags turn exceptions off and allow comments, so malformed text does not throw.
  return nlohmann::json::parse(asset.text(), nullptr, false, true);
}

nlohmann::json GlobeContent::ParseFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false, true);
}

std::optional<GlobeContent::Image> GlobeContent::Decode(const unsigned char* bytes, size_t size) {
  Image image;
  // The last argument 0 keeps the file's own channel count, which the size of the copy below
  // depends on.
  unsigned char* p = stbi_load_from_memory(bytes, static_cast<int>(size), &image.width,
                                           &image.height, &image.channels, 0);
  if (!p) return std::nullopt;
  image.pixels.assign(p, p + static_cast<size_t>(image.width) * image.height * image.channels);
  stbi_image_free(p);
  return image;
}

std::optional<GlobeContent::Image> GlobeContent::DecodeFile(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error, std::uint64_t{1} << 28)) return std::nullopt;
  return Decode(bytes.data(), bytes.size());
}

std::optional<AsterRamp> AsterRamp::Load() {
  auto doc = GlobeContent::ParseFile(std::filesystem::path(KST_SOURCE_CONTENT_DIR) /
                                     "globe/aster-ramp.json");
  if (!doc.is_object() || !doc.contains("stops")) return std::nullopt;
  AsterRamp ramp;
  for (const auto& s : doc["stops"])
    ramp.stops_.push_back(
        {s.at(0).get<float>(), {s.at(1).get<float>(), s.at(2).get<float>(), s.at(3).get<float>()}});
  // The stops must be complete before this loop, as Color() reads them. Entry i stands for kLowest
  // + i * kStep, so the last of the 1985 entries is 8840 m, not kHighest.
  for (float m = kLowest; m <= kHighest; m += kStep) ramp.table_.push_back(ramp.Color(m));
  return ramp;
}

std::array<float, 3> AsterRamp::Color(float metres) const {
  if (metres < stops_.front().metres) return stops_.front().rgb;
  for (size_t i = 1; i < stops_.size(); ++i) {
    const Stop &a = stops_[i - 1], &b = stops_[i];
    // The strict comparison makes two stops at one elevation a sharp step: with stops at 0, 0 and
    // 100 m, a height of 0 m passes both and starts at the second one's colour. It also keeps the
    // divisor above zero.
    if (metres < b.metres) {
      float t = (metres - a.metres) / (b.metres - a.metres);
      return {a.rgb[0] + (b.rgb[0] - a.rgb[0]) * t, a.rgb[1] + (b.rgb[1] - a.rgb[1]) * t,
              a.rgb[2] + (b.rgb[2] - a.rgb[2]) * t};
    }
  }
  return stops_.back().rgb;
}

namespace {

std::array<float, 3> Chromaticity(const std::array<float, 3>& rgb) {
  const float sum = rgb[0] + rgb[1] + rgb[2];
  // Black has no chromaticity; equal shares treat it as grey and avoid dividing by zero.
  if (sum <= 0) return {1.0f / 3, 1.0f / 3, 1.0f / 3};
  return {rgb[0] / sum, rgb[1] / sum, rgb[2] / sum};
}

// Index of the table entry nearest to `rgb` once both are mapped through `key`.
template <typename Key>
size_t Nearest(const std::vector<std::array<float, 3>>& table, const std::array<float, 3>& rgb,
               Key key) {
  const std::array<float, 3> k = key(rgb);
  float best = std::numeric_limits<float>::max();
  size_t bestIndex = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::array<float, 3> t = key(table[i]);
    float d = 0;
    for (int c = 0; c < 3; ++c) d += (t[c] - k[c]) * (t[c] - k[c]);
    // On a tie the first entry wins, which is the lower elevation.
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return bestIndex;
}

}  // namespace

float AsterRamp::Elevation(const std::array<float, 3>& rgb) const {
  const size_t i = Nearest(table_, rgb, [](const std::array<float, 3>& c) { return c; });
  return kLowest + kStep * static_cast<float>(i);
}

float AsterRamp::ElevationByChromaticity(const std::array<float, 3>& rgb) const {
  return kLowest + kStep * static_cast<float>(Nearest(table_, rgb, Chromaticity));
}

}  // namespace kst::test
