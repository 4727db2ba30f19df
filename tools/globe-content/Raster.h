#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kst {

// A picture of float channels (0–1 for colours, metres for elevation), rows from the top (north)
// down, as the equirectangular sources and the encoded files store them: column 0 starts at
// 180° W, row 0 at 90° N. Sampling treats x as periodic (longitude wraps) and clamps y.
class Raster {
 public:
  Raster() = default;
  Raster(int width, int height, int channels, float fill = 0.0f);

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  bool empty() const { return data_.empty(); }

  float& at(int x, int y, int c = 0) { return data_[Index(x, y, c)]; }
  float at(int x, int y, int c = 0) const { return data_[Index(x, y, c)]; }
  float* row(int y) { return &data_[Index(0, y, 0)]; }
  const float* row(int y) const { return &data_[Index(0, y, 0)]; }

  // Bilinear sample at pixel coordinates (pixel centres at i + 0.5); x wraps, y clamps.
  float Sample(double x, double y, int c = 0) const;
  // Bicubic (Catmull-Rom) sample, for enlarging pictures without blocky steps.
  float SampleCubic(double x, double y, int c = 0) const;
  // Sample at a longitude/latitude in degrees.
  float SampleGeo(double lonDeg, double latDeg, int c = 0) const;

  // A new raster of the given size covering the same area: box-averaged where it shrinks,
  // bicubic where it grows.
  Raster Resized(int width, int height) const;
  // The columns [x0, x0 + width) as a new raster.
  Raster Crop(int x0, int width) const;

  // Reads a PNG or JPEG file; channels are taken as stored (1 grey, 2 grey+alpha, 3, 4).
  static std::optional<Raster> Load(const std::filesystem::path& path, std::string& error);
  // Writes 8-bit JPEG (quality 1–100; 1 or 3 channels) or PNG (any channel count), by extension.
  bool Save(const std::filesystem::path& path, int jpegQuality, std::string& error) const;

 private:
  size_t Index(int x, int y, int c) const {
    return (static_cast<size_t>(y) * width_ + x) * channels_ + c;
  }

  int width_ = 0;
  int height_ = 0;
  int channels_ = 0;
  std::vector<float> data_;
};

}  // namespace kst
