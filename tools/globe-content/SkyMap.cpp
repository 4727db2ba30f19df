#include "SkyMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "ParallelFor.h"

namespace kst {
namespace {

struct Star {
  double ra, dec;  // radians
  double magnitude;
  int colour;
};

// Colour classes of the catalogue (blue … garnet red), as RGB.
constexpr std::array<std::array<float, 3>, 7> kStarColours = {{
    {0.62f, 0.71f, 1.00f},
    {0.76f, 0.82f, 1.00f},
    {1.00f, 1.00f, 1.00f},
    {1.00f, 0.96f, 0.86f},
    {1.00f, 0.84f, 0.64f},
    {1.00f, 0.70f, 0.50f},
    {0.92f, 0.50f, 0.42f},
}};

std::uint64_t BigEndian(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

double BigEndianDouble(const std::uint8_t* p) {
  std::uint64_t bits = BigEndian(p, 8);
  double d;
  static_assert(sizeof d == sizeof bits);
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Marble's stars.dat: "star", int32 version 4, then 32-byte big-endian records: int32 id,
// double right ascension, double declination (radians), double magnitude, int32 colour class.
std::optional<std::vector<Star>> ReadStars(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  constexpr size_t kHeader = 8, kRecord = 32;
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), "star", 4) != 0 ||
      BigEndian(bytes.data() + 4, 4) != 4 || (bytes.size() - kHeader) % kRecord != 0) {
    error = path.string() + ": not a version 4 star catalogue";
    return std::nullopt;
  }
  std::vector<Star> stars;
  for (size_t o = kHeader; o < bytes.size(); o += kRecord) {
    const std::uint8_t* r = bytes.data() + o;
    Star s{BigEndianDouble(r + 4), BigEndianDouble(r + 12), BigEndianDouble(r + 20),
           static_cast<int>(static_cast<std::int32_t>(BigEndian(r + 28, 4)))};
    if (!std::isfinite(s.ra) || !std::isfinite(s.dec) || !std::isfinite(s.magnitude)) continue;
    s.colour = std::clamp(s.colour, 0, static_cast<int>(kStarColours.size()) - 1);
    stars.push_back(s);
  }
  return stars;
}

}  // namespace

double SkyMap::ColumnOfRightAscension(double raDeg) {
  double u = 0.5 - raDeg / 360.0;
  return u - std::floor(u);
}

double SkyMap::MilkyWayColumn(double raDeg) {
  // The picture runs right ascension to the left too, with 90° at its left edge: the galactic
  // centre (266.4°) falls on the middle column, the Carina clouds (about 190°) at 0.72.
  double u = (90.0 - raDeg) / 360.0;
  return u - std::floor(u);
}

std::optional<Raster> SkyMap::Make(const std::filesystem::path& starsFile, const Raster& milkyWay,
                                   int width, std::string& error) {
  auto stars = ReadStars(starsFile, error);
  if (!stars) return std::nullopt;
  int height = width / 2;
  Raster sky(width, height, 3);
  // The Milky Way, faint: it is a backdrop to the stars, not a photograph.
  ParallelFor(height, ContentJobs(), [&](int y) {
    for (int x = 0; x < width; ++x) {
      double ra = 360.0 * (0.5 - (x + 0.5) / width);
      double mx = MilkyWayColumn(ra) * milkyWay.width();
      double my = (y + 0.5) / height * milkyWay.height();
      for (int c = 0; c < 3; ++c) sky.at(x, y, c) = 0.45f * milkyWay.Sample(mx, my, c);
    }
  });
  // Each star is a small Gaussian whose total light follows its magnitude.
  for (const Star& s : *stars) {
    double raDeg = s.ra * 180.0 / std::numbers::pi, decDeg = s.dec * 180.0 / std::numbers::pi;
    double cx = ColumnOfRightAscension(raDeg) * width, cy = (90.0 - decDeg) / 180.0 * height;
    float flux = static_cast<float>(std::pow(10.0, -0.4 * (s.magnitude - 1.0)));
    float peak = std::clamp(0.25f + 0.9f * std::sqrt(flux), 0.0f, 1.6f);
    float sigma = 0.55f + 0.45f * std::min(1.0f, std::sqrt(flux));
    // Close to the poles a disc on the sphere is wider in columns.
    float stretch = 1.0f / std::max(0.05f, static_cast<float>(std::cos(s.dec)));
    int rx = static_cast<int>(std::ceil(3 * sigma * stretch)), ry = static_cast<int>(3 * sigma + 1);
    for (int dy = -ry; dy <= ry; ++dy) {
      int y = static_cast<int>(std::floor(cy)) + dy;
      if (y < 0 || y >= height) continue;
      for (int dx = -rx; dx <= rx; ++dx) {
        int xi = static_cast<int>(std::floor(cx)) + dx;
        float ex = static_cast<float>((xi + 0.5 - cx) / stretch),
              ey = static_cast<float>(y + 0.5 - cy);
        float g = peak * std::exp(-(ex * ex + ey * ey) / (2 * sigma * sigma));
        if (g < 0.004f) continue;
        int x = ((xi % width) + width) % width;
        for (int c = 0; c < 3; ++c)
          sky.at(x, y, c) = std::min(1.0f, sky.at(x, y, c) + g * kStarColours[s.colour][c]);
      }
    }
  }
  return sky;
}

}  // namespace kst
