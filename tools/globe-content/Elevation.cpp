/*
 * Turns a folder of grey JPEG tiles into one raster of elevations in metres. LoadMosaic first
 * tabulates GreyToMetres for the 256 grey values, then loads the tiles in parallel and writes each
 * pixel through the table. Errors are gathered per tile and looked at after the parallel part, so
 * one bad tile fails the whole mosaic.
 */
#include "Elevation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "ParallelFor.h"

namespace kst {
namespace {

struct GreyStop {
  float grey;
  float metres;
};

// The theme's legend: sea level sits at grey 97.3; steps are coarse on high ground.
constexpr std::array kGreyStops = {
    GreyStop{0.0f, -11000}, GreyStop{17.9f, -6500}, GreyStop{35.8f, -4000}, GreyStop{53.8f, -2000},
    GreyStop{71.7f, -200},  GreyStop{79.4f, -50},   GreyStop{97.3f, 0},     GreyStop{115.2f, 50},
    GreyStop{133.1f, 200},  GreyStop{151.0f, 500},  GreyStop{179.2f, 1000}, GreyStop{197.1f, 2000},
    GreyStop{212.5f, 3500}, GreyStop{230.4f, 5000}, GreyStop{243.2f, 7000}, GreyStop{256.0f, 8848},
};

constexpr int kLevel = 3;
constexpr int kTile = 675;
constexpr int kRows = 1 << kLevel;
constexpr int kColumns = 2 << kLevel;

}  // namespace

// Finds the first stop at or above the grey and interpolates from the one before it: 106.25 lies
// halfway between 97.3 and 115.2, which gives 25 m. The last stop sits at 256, so the brightest
// pixel, 255, stays below 8848 m, at about 8704 m.
float Elevation::GreyToMetres(float grey) {
  grey = std::clamp(grey, 0.0f, 256.0f);
  for (size_t i = 1; i < kGreyStops.size(); ++i) {
    if (grey <= kGreyStops[i].grey) {
      const auto& a = kGreyStops[i - 1];
      const auto& b = kGreyStops[i];
      return a.metres + (grey - a.grey) / (b.grey - a.grey) * (b.metres - a.metres);
    }
  }
  return kGreyStops.back().metres;
}

std::optional<Raster> Elevation::LoadMosaic(const std::filesystem::path& srtmDir,
                                            std::string& error) {
  Raster mosaic(kColumns * kTile, kRows * kTile, 1);
  std::array<float, 256> table{};
  for (int g = 0; g < 256; ++g) table[g] = GreyToMetres(static_cast<float>(g));
  // One slot per tile, so that parallel jobs never write to the same string; their pixel blocks in
  // the mosaic don't overlap either.
  std::vector<std::string> errors(kRows * kColumns);
  ParallelFor(kRows * kColumns, ContentJobs(), [&](int i) {
    int r = i / kColumns, c = i % kColumns;
    auto path = srtmDir / fmt::format("{}/{:06d}/{:06d}_{:06d}.jpg", kLevel, r, r, c);
    auto tile = Raster::Load(path, errors[i]);
    if (!tile) return;
    if (tile->width() != kTile || tile->height() != kTile) {
      errors[i] = fmt::format("{}: {} × {} pixels, expected {} × {}", path.string(), tile->width(),
                              tile->height(), kTile, kTile);
      return;
    }
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        // Adding 0.5 rounds to the nearest grey value instead of cutting off, and the clamp keeps
        // the table index within 0–255.
        int grey = std::clamp(static_cast<int>(tile->at(x, y, 0) * 255.0f + 0.5f), 0, 255);
        mosaic.at(c * kTile + x, r * kTile + y) = table[grey];
      }
  });
  // The error reported is the first in tile order, whichever job failed first.
  for (const auto& e : errors)
    if (!e.empty()) {
      error = e;
      return std::nullopt;
    }
  return mosaic;
}

}  // namespace kst
