#include "GlobeTextures.h"

#include <algorithm>
#include <cmath>

#include "MapRasterizer.h"
#include "ParallelFor.h"
#include "Relief.h"

namespace kst {
namespace {

// South of this latitude Natural Earth's land polygons stop; it is all Antarctic ice.
constexpr double kLandDataSouthLimit = -85.0;
// Specular colour of open water: the highlight of the globe's gloss (0.2) is broad, so at full
// strength it would lay a grey sheen over a third of the ocean; at this strength the ocean stays
// dark blue with a soft glint around the sun's reflection. (The ASTER style's specular colour,
// SpecNullTexture, is 66/255.)
constexpr float kWaterSpecular = 0.25f;
// The imagery leaves inland water (the great lakes of Africa and America, the Caspian Sea) black:
// land pixels darker than this are lakes, coloured like the imagery's deep coastal water.
constexpr float kLakeDarkest = 0.02f;
constexpr float kLakeBrightest = 0.10f;
constexpr float kLakeColour[3] = {0.04f, 0.09f, 0.19f};
// The cloud source is a JPEG whose 8 × 8 blocks the cover's contrast stretch would bring out:
// it is smoothed by this many source pixels first.
constexpr int kCloudSmoothing = 2;

float Smoothstep(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Luminance(const Raster& r, int x, int y) {
  return 0.299f * r.at(x, y, 0) + 0.587f * r.at(x, y, 1) + 0.114f * r.at(x, y, 2);
}

// The first three channels of a picture, resized.
Raster ColourResized(const Raster& source, int width, int height) {
  Raster rgb(source.width(), source.height(), 3);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      for (int c = 0; c < 3; ++c) rgb.at(x, y, c) = source.at(x, y, c);
  return rgb.Resized(width, height);
}

template <typename PixelFn>
void ForEachPixel(int width, int height, const PixelFn& fn) {
  ParallelFor(height, ContentJobs(), [&](int y) {
    for (int x = 0; x < width; ++x) fn(x, y);
  });
}

// Two passes of a box of 2 × radius + 1 pixels in each direction (near a Gaussian); x wraps.
Raster Smoothed(const Raster& source, int radius) {
  Raster out = source;
  const int w = source.width(), h = source.height(), n = 2 * radius + 1;
  for (int pass = 0; pass < 4; ++pass) {
    const Raster in = out;
    const bool across = pass % 2 == 0;
    ForEachPixel(w, h, [&](int x, int y) {
      for (int c = 0; c < in.channels(); ++c) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k)
          sum += across ? in.at((x + k + w) % w, y, c) : in.at(x, std::clamp(y + k, 0, h - 1), c);
        out.at(x, y, c) = sum / static_cast<float>(n);
      }
    });
  }
  return out;
}

}  // namespace

GlobeTextures::GlobeTextures(const SourceData& data, const ContentLevel& level)
    : data_(data), level_(level), width_(2 * level.half), height_(level.half) {
  Raster land = MapRasterizer::FillCoverage(data.Land(level.naturalEarthScale).Rings("land"),
                                            width_, height_);
  water_ = Raster(width_, height_, 1);
  ForEachPixel(width_, height_, [&](int x, int y) {
    double lat = 90.0 - (y + 0.5) * 180.0 / height_;
    water_.at(x, y) = lat < kLandDataSouthLimit ? 0.0f : 1.0f - land.at(x, y);
  });
  metres_ = data.elevation.Resized(width_, height_);
  const Raster imagery = ColourResized(data.blueMarble, width_, height_);
  lakes_ = Raster(width_, height_, 1);
  ForEachPixel(width_, height_, [&](int x, int y) {
    const float brightest =
        std::max({imagery.at(x, y, 0), imagery.at(x, y, 1), imagery.at(x, y, 2)});
    lakes_.at(x, y) =
        (1.0f - water_.at(x, y)) * (1.0f - Smoothstep(kLakeDarkest, kLakeBrightest, brightest));
  });
}

Raster GlobeTextures::Surface() const {
  Raster surface = ColourResized(data_.blueMarble, width_, height_);
  ForEachPixel(width_, height_, [&](int x, int y) {
    const float lake = lakes_.at(x, y);
    for (int c = 0; c < 3; ++c)
      surface.at(x, y, c) += (kLakeColour[c] - surface.at(x, y, c)) * lake;
  });
  if (level_.reliefStrength > 0) {
    // The imagery is coarser than this level: the elevation model's relief adds the detail.
    Raster shade =
        Relief::Hillshade(metres_, level_.normalExaggeration * 2.0f, level_.reliefStrength);
    ForEachPixel(width_, height_, [&](int x, int y) {
      float s = 1.0f + (shade.at(x, y) - 1.0f) * (1.0f - water_.at(x, y) - lakes_.at(x, y));
      for (int c = 0; c < 3; ++c) surface.at(x, y, c) *= s;
    });
  }
  return surface;
}

Raster GlobeTextures::Specular() const {
  Raster surface = ColourResized(data_.blueMarble, width_, height_);
  Raster gloss(width_, height_, 1);
  ForEachPixel(width_, height_, [&](int x, int y) {
    // Sea ice is water in the mask but white in the imagery: keep it matte.
    float ice = Smoothstep(0.45f, 0.75f, Luminance(surface, x, y));
    gloss.at(x, y) = kWaterSpecular * (water_.at(x, y) * (1.0f - ice) + lakes_.at(x, y));
  });
  return gloss;
}

Raster GlobeTextures::Normal() const {
  Raster ground(width_, height_, 1);
  ForEachPixel(width_, height_, [&](int x, int y) {
    ground.at(x, y) = std::max(metres_.at(x, y), 0.0f) * (1.0f - water_.at(x, y));
  });
  return Relief::NormalMap(ground, level_.normalExaggeration);
}

Raster GlobeTextures::Lights() const {
  int w = 2 * level_.lightsHalf, h = level_.lightsHalf;
  Raster source = ColourResized(data_.cityLights, w, h);
  Raster out(w, h, 3);
  ForEachPixel(w, h, [&](int x, int y) {
    // The source tints land blue-grey (about 40, 42, 90); lights are bright in red and green.
    float v = std::clamp(
        (std::min(source.at(x, y, 0), source.at(x, y, 1)) - 48.0f / 255.0f) / (207.0f / 255.0f),
        0.0f, 1.0f);
    v = std::pow(v, 0.8f);
    const float warm[3] = {1.0f, 0.86f, 0.62f};
    for (int c = 0; c < 3; ++c) out.at(x, y, c) = v * warm[c];
  });
  return out;
}

Raster GlobeTextures::Clouds() const {
  int w = 2 * level_.cloudsHalf, h = level_.cloudsHalf;
  Raster grey = Smoothed(data_.clouds, kCloudSmoothing).Resized(w, h);
  Raster out(w, h, 2);
  ForEachPixel(w, h, [&](int x, int y) {
    // The source has a grey haze everywhere; only what is brighter is cloud.
    float a = std::clamp((grey.at(x, y, 0) - 0.40f) / 0.5f, 0.0f, 1.0f);
    out.at(x, y, 0) = 1.0f;
    out.at(x, y, 1) = std::pow(a, 1.5f);
  });
  return out;
}

Raster GlobeTextures::Borders(const Raster& surface) const {
  Raster out = surface;
  const TopoJson& countries = data_.Countries(level_.naturalEarthScale);
  const float coast[3] = {0.82f, 0.92f, 1.0f};
  const float border[3] = {1.0f, 0.86f, 0.35f};
  MapRasterizer::DrawLines(out, data_.Land(level_.naturalEarthScale).OuterArcs("land"),
                           level_.coastWidth, coast, 0.75f);
  MapRasterizer::DrawLines(out, countries.SharedArcs("countries"), level_.borderWidth, border,
                           0.95f);
  return out;
}

Raster GlobeTextures::Sea() const {
  Raster land = ColourResized(data_.blueMarble, width_, height_);
  Raster shade = Relief::Hillshade(metres_, level_.normalExaggeration * 2.0f, 0.6f);
  Raster out(width_, height_, 3);
  ForEachPixel(width_, height_, [&](int x, int y) {
    float w = water_.at(x, y);
    auto floor = data_.seaFloorRamp.Color(std::min(metres_.at(x, y), 0.0f));
    for (int c = 0; c < 3; ++c)
      out.at(x, y, c) = (land.at(x, y, c) * (1 - w) + floor[c] * w) * shade.at(x, y);
  });
  return out;
}

Raster GlobeTextures::SeaSpecular() const {
  Raster gloss(width_, height_, 1);
  ForEachPixel(width_, height_,
               [&](int x, int y) { gloss.at(x, y) = 0.03f + 0.15f * water_.at(x, y); });
  return gloss;
}

Raster GlobeTextures::SeaNormal() const {
  return Relief::NormalMap(metres_, level_.normalExaggeration);
}

Raster GlobeTextures::Aster() const {
  Raster out(width_, height_, 3);
  ForEachPixel(width_, height_, [&](int x, int y) {
    auto c = data_.asterRamp.Color(metres_.at(x, y));
    for (int i = 0; i < 3; ++i) out.at(x, y, i) = c[i];
  });
  return out;
}

}  // namespace kst
