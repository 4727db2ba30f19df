#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kst {

class Texture;

// Encodes a 24-bit RGB picture as PNG bytes in memory, row by row from the top, so that a large
// picture can be handed over in bands and only the encoded bytes grow with its size.
class PngEncoder {
 public:
  PngEncoder(int width, int height);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int rowsWritten() const { return rows_; }

  // Adds the next rows, top first, each width × 3 bytes (RGB); false after an error or when
  // more rows come than the picture has.
  bool AddRows(std::span<const std::uint8_t> rgb);
  // Adds rows from RGBA8 rows that run bottom to top (as render targets and textures hold
  // them): rows [firstRow, firstRow + count) of `rgba`, the highest first; alpha is dropped.
  bool AddRowsBottomUp(std::span<const std::uint8_t> rgba, int firstRow, int count);
  // The encoded file once every row is in; empty, with error() set, otherwise.
  std::vector<std::uint8_t> Finish();
  const std::string& error() const { return error_; }

  // A whole texture as a PNG file in RGB.
  static std::vector<std::uint8_t> EncodeTexture(const Texture& texture, std::string& error);

 private:
  struct Png;
  int width_;
  int height_;
  int rows_ = 0;
  std::unique_ptr<Png> png_;
  std::vector<std::uint8_t> out_;
  std::string error_;
};

}  // namespace kst
