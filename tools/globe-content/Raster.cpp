/*
 * Keeps pictures as interleaved floats and converts them to and from 8-bit files only at the ends.
 * Load scales bytes to 0–1, the sampling, resizing and cropping methods work on the floats without
 * clamping their values, and Save clamps and rounds back to bytes. Resized runs two passes over
 * weights precomputed by MakeTaps, spreading rows over threads with the job count that is also
 * stored here. Columns wrap and rows clamp throughout, except in Crop, which copies a plain range.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "ParallelFor.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kst {
namespace {

// The remainder of a negative number is negative in C++, so it is shifted up: for n = 360, −1
// becomes 359.
int Wrap(int x, int n) {
  x %= n;
  return x < 0 ? x + n : x;
}

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  return p1 + 0.5f * t *
                  (p2 - p0 +
                   t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
}

// One output sample of a 1-D resize: the source range it covers (box) or the point it sits on.
struct Tap {
  int first = 0;
  std::vector<float> weights;
};

// Taps for resizing n source samples to m. Shrinking averages the covered source samples
// (weighted by overlap); growing interpolates with Catmull-Rom. `periodic` wraps the ends
// (longitude), otherwise they clamp.
std::vector<Tap> MakeTaps(int n, int m) {
  std::vector<Tap> taps(m);
  double scale = static_cast<double>(n) / m;
  for (int j = 0; j < m; ++j) {
    Tap& tap = taps[j];
    // Shrinking 3 samples to 2 gives scale 1.5. Output 0 covers [0, 1.5) with weights 0.667 and
    // 0.333, output 1 covers [1.5, 3) with 0.333 and 0.667.
    if (scale >= 1.0) {
      double a = j * scale, b = (j + 1) * scale;
      tap.first = static_cast<int>(std::floor(a));
      int last = std::min(static_cast<int>(std::ceil(b)), n + tap.first) - 1;
      for (int i = tap.first; i <= last; ++i) {
        // Overlap of source sample [i, i + 1) with [a, b). Dividing by scale makes the weights add
        // up to 1, so brightness is kept.
        double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
        tap.weights.push_back(static_cast<float>(std::max(0.0, w) / scale));
      }
    } else {
      // Aligns pixel centres, not corners. Growing 2 samples to 4, output 0 sits at x = −0.25, so
      // i = −1, t = 0.75 and first = −2. Such out-of-range indices are left for the caller to wrap
      // or clamp.
      double x = (j + 0.5) * scale - 0.5;
      int i = static_cast<int>(std::floor(x));
      float t = static_cast<float>(x - i);
      tap.first = i - 1;
      // Catmull-Rom written as weights of the four neighbours.
      float t2 = t * t, t3 = t2 * t;
      // The weights add up to 1 but the outer two can be negative, so sharp edges may overshoot
      // the source's range.
      tap.weights = {0.5f * (-t3 + 2 * t2 - t), 0.5f * (3 * t3 - 5 * t2 + 2),
                     0.5f * (-3 * t3 + 4 * t2 + t), 0.5f * (t3 - t2)};
    }
  }
  return taps;
}

}  // namespace

// Starts at 1, which makes ParallelFor run inline. Assign through the reference before any
// parallel work starts, since the value is not atomic.
int& ContentJobs() {
  static int jobs = 1;
  return jobs;
}

Raster::Raster(int width, int height, int channels, float fill)
    : width_(width),
      height_(height),
      channels_(channels),
      data_(static_cast<size_t>(width) * height * channels, fill) {}

float Raster::Sample(double x, double y, int c) const {
  // Moves to a grid where whole numbers are pixel centres. In a raster 4 wide, x = 0 becomes −0.5
  // and blends columns 3 and 0 equally.
  x -= 0.5;
  // Clamping before the floor keeps y0 a valid row, so only y1 needs its own limit.
  y = std::clamp(y - 0.5, 0.0, height_ - 1.0);
  int x0 = static_cast<int>(std::floor(x));
  int y0 = static_cast<int>(std::floor(y));
  float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
  int y1 = std::min(y0 + 1, height_ - 1);
  int xa = Wrap(x0, width_), xb = Wrap(x0 + 1, width_);
  float top = at(xa, y0, c) + (at(xb, y0, c) - at(xa, y0, c)) * fx;
  float bottom = at(xa, y1, c) + (at(xb, y1, c) - at(xa, y1, c)) * fx;
  return top + (bottom - top) * fy;
}

float Raster::SampleCubic(double x, double y, int c) const {
  x -= 0.5;
  y -= 0.5;
  int x0 = static_cast<int>(std::floor(x));
  int y0 = static_cast<int>(std::floor(y));
  float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
  float rows[4];
  for (int j = 0; j < 4; ++j) {
    // Each of the four rows is clamped separately, which repeats the edge row beyond the poles.
    int yy = std::clamp(y0 - 1 + j, 0, height_ - 1);
    rows[j] = CatmullRom(at(Wrap(x0 - 1, width_), yy, c), at(Wrap(x0, width_), yy, c),
                         at(Wrap(x0 + 1, width_), yy, c), at(Wrap(x0 + 2, width_), yy, c), fx);
  }
  return CatmullRom(rows[0], rows[1], rows[2], rows[3], fy);
}

float Raster::SampleGeo(double lonDeg, double latDeg, int c) const {
  return Sample((lonDeg + 180.0) / 360.0 * width_, (90.0 - latDeg) / 180.0 * height_, c);
}

Raster Raster::Resized(int width, int height) const {
  // Separable: columns first (periodic), then rows (clamped).
  Raster wide(width, height_, channels_);
  auto xTaps = MakeTaps(width_, width);
  // Each iteration writes only its own row, so the threads need no lock; the taps are shared
  // read-only.
  ParallelFor(height_, ContentJobs(), [&](int y) {
    const float* src = row(y);
    float* dst = wide.row(y);
    for (int x = 0; x < width; ++x) {
      const Tap& tap = xTaps[x];
      for (int c = 0; c < channels_; ++c) {
        float sum = 0;
        for (size_t k = 0; k < tap.weights.size(); ++k)
          sum +=
              tap.weights[k] * src[Wrap(tap.first + static_cast<int>(k), width_) * channels_ + c];
        dst[x * channels_ + c] = sum;
      }
    }
  });
  Raster out(width, height, channels_);
  auto yTaps = MakeTaps(height_, height);
  ParallelFor(height, ContentJobs(), [&](int y) {
    const Tap& tap = yTaps[y];
    float* dst = out.row(y);
    for (size_t k = 0; k < tap.weights.size(); ++k) {
      const float* src = wide.row(std::clamp(tap.first + static_cast<int>(k), 0, height_ - 1));
      float w = tap.weights[k];
      // Accumulates onto the zero fill of the new raster, one whole source row at a time to read
      // memory in order.
      for (int i = 0; i < width * channels_; ++i) dst[i] += w * src[i];
    }
  });
  return out;
}

// The range must lie inside the raster: x0 + width may not exceed its width, as nothing wraps
// here.
Raster Raster::Crop(int x0, int width) const {
  Raster out(width, height_, channels_);
  for (int y = 0; y < height_; ++y)
    std::copy(row(y) + static_cast<size_t>(x0) * channels_,
              row(y) + static_cast<size_t>(x0 + width) * channels_, out.row(y));
  return out;
}

// Returns nullopt and sets error on failure; on success error is left untouched.
std::optional<Raster> Raster::Load(const std::filesystem::path& path, std::string& error) {
  int w = 0, h = 0, comp = 0;
  stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &comp, 0);
  if (!pixels) {
    error = "cannot read the picture " + path.string() + ": " +
            (stbi_failure_reason() ? stbi_failure_reason() : "unknown reason");
    return std::nullopt;
  }
  Raster raster(w, h, comp);
  size_t n = static_cast<size_t>(w) * h * comp;
  for (size_t i = 0; i < n; ++i) raster.data_[i] = pixels[i] / 255.0f;
  stbi_image_free(pixels);
  return raster;
}

bool Raster::Save(const std::filesystem::path& path, int jpegQuality, std::string& error) const {
  std::vector<unsigned char> bytes(data_.size());
  // Clamping first makes out-of-range values saturate instead of wrapping around in the byte: 1.2
  // gives 255, and 0.5 gives 128.
  for (size_t i = 0; i < data_.size(); ++i)
    bytes[i] = static_cast<unsigned char>(std::lround(std::clamp(data_[i], 0.0f, 1.0f) * 255.0f));
  std::filesystem::create_directories(path.parent_path());
  std::string name = path.string();
  bool ok = false;
  // The match is exact and case-sensitive; any other extension takes the JPEG path.
  if (path.extension() == ".png") {
    ok = stbi_write_png(name.c_str(), width_, height_, channels_, bytes.data(),
                        width_ * channels_) != 0;
  } else if (channels_ == 1 || channels_ == 3) {
    ok = stbi_write_jpg(name.c_str(), width_, height_, channels_, bytes.data(), jpegQuality) != 0;
  } else {
    error = "a JPEG holds 1 or 3 channels, not " + std::to_string(channels_) + ": " + name;
    return false;
  }
  if (!ok) error = "cannot write " + name;
  return ok;
}

}  // namespace kst
