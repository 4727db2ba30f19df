#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/scene/Asset.h"

namespace kst {

// A picture for materials and widgets. The content is either RGBA8 pixels or an encoded PNG or
// JPEG file that is decoded the first time the pixels are asked for. Rows run bottom to top, so
// pixel (0, 0) is the lower-left corner, where texture coordinate (0, 0) lies.
//
// version() grows with every change of the content; the renderer uploads again when it differs
// from the version it uploaded.
class Texture : public Asset {
 public:
  enum class Format { RGBA32, RGB24 };  // RGB24 keeps every alpha at 1
  enum class WrapMode { Repeat, Clamp };
  enum class FilterMode { Point, Bilinear, Trilinear };

  Texture() = default;
  Texture(int width, int height, Format format = Format::RGBA32, bool mipmaps = true);
  const char* AssetKind() const override { return "Texture"; }
  // The version and the sampling settings.
  void AddShownState(SignatureHasher& h) const override;

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  bool mipmaps = true;
  WrapMode wrapMode = WrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;

  // Takes an encoded PNG or JPEG picture; its size is known at once, its pixels are decoded on
  // first use. Bytes that are no such picture: error log, false, the previous content stays.
  bool LoadImage(std::vector<uint8_t> encoded);
  // The encoded picture given to LoadImage (empty once the pixels have been changed since).
  const std::vector<uint8_t>& encodedData() const { return encoded_; }

  // width × height × 4 bytes (RGBA8), bottom row first.
  const std::vector<uint8_t>& pixels() const;
  void SetPixels(std::vector<uint8_t> rgba);
  // Frees the decoded pixels of a texture that still holds its encoded picture (the renderer does
  // so once it has uploaded them); they are decoded again when next asked for. The content and
  // version stay the same.
  void DropDecodedPixels() const;
  // Whether the decoded pixels are in memory.
  bool holdsDecodedPixels() const { return !decodePending_ && !pixels_.empty(); }
  Vec4 GetPixel(int x, int y) const;  // coordinates clamped to the picture
  void SetPixel(int x, int y, const Vec4& color);
  void Fill(const Vec4& color);
  // New size with transparent black content (used to shrink a texture to 1 × 1 to free memory).
  void Reinitialize(int width, int height);
  // Copies the rectangle (x, y, width, height) of the active render target (or of the screen
  // when none is active) to (destX, destY) of this texture. Parts outside either are skipped.
  // False when there was nothing to read from.
  bool ReadPixels(int x, int y, int width, int height, int destX, int destY);

  unsigned long version() const { return version_; }

 private:
  void Decode() const;
  void Changed();

  int width_ = 0;
  int height_ = 0;
  Format format_ = Format::RGBA32;
  std::vector<uint8_t> encoded_;
  mutable std::vector<uint8_t> pixels_;
  mutable bool decodePending_ = false;
  unsigned long version_ = 0;
};

}  // namespace kst
