#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kst {

// The faces of DejaVu Sans (regular, bold, oblique, bold oblique) and the icon font through
// FreeType: glyph advances for laying text out, and coverage bitmaps for the glyph atlas. Code
// points of the icon font's range (IconSymbols) come from the icon font, in every style; the
// rest from DejaVu. Sizes in "em" are fractions of the font size. A face whose file is missing
// is written to the error log once and the regular face stands in; without any face, text has
// no width and draws nothing.
class FontLibrary {
 public:
  // Bit 0: bold, bit 1: italic (the order of FontStyle).
  static constexpr int kStyleCount = 4;

  explicit FontLibrary(const std::string& directory,
                       const std::string& iconFontFile = KST_ICON_FONT_FILE);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool loaded() const { return faces_[0] != nullptr; }
  bool iconsLoaded() const { return icons_ != nullptr; }
  // Whether the face that draws `codePoint` has a glyph for it.
  bool HasGlyph(int style, char32_t codePoint) const;
  // Horizontal advance of a code point in em (a code point without a glyph: the font's
  // replacement glyph).
  float Advance(int style, char32_t codePoint) const;
  float ascender() const { return ascender_; }    // em above the baseline
  float descender() const { return descender_; }  // em below it (positive)
  float lineHeight() const { return lineHeight_; }

  struct Bitmap {
    int width = 0;
    int height = 0;
    int left = 0;                   // pixels from the pen position to the bitmap's left edge
    int top = 0;                    // pixels from the baseline up to the bitmap's top row
    std::vector<uint8_t> coverage;  // rows top first
  };
  Bitmap Rasterize(int style, char32_t codePoint, int pixelSize) const;

 private:
  void* Face(int style, char32_t codePoint) const;

  void* library_ = nullptr;
  std::array<void*, kStyleCount> faces_{};
  void* icons_ = nullptr;
  float ascender_ = 0.8f;
  float descender_ = 0.2f;
  float lineHeight_ = 1.0f;
  mutable std::unordered_map<uint64_t, float> advances_;
};

}  // namespace kst
