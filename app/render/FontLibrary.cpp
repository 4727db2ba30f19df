/*
 * Loads the text faces and the icon font through FreeType and answers questions about single
 * glyphs. HasGlyph, Advance and Rasterize all pick their face through Face, so they agree on which
 * font draws a code point. Loading a glyph overwrites the face's one glyph slot, so results are
 * copied out before the next load.
 */
#include "app/render/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/core/Log.h"
#include "platform/ui/IconSymbols.h"

namespace kst {
namespace {

// Indexed by style (bit 0 bold, bit 1 italic).
constexpr const char* kFaceFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                      "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};

FT_Face AsFace(void* f) {
  return static_cast<FT_Face>(f);
}

}  // namespace

FontLibrary::FontLibrary(const std::string& directory, const std::string& iconFontFile) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    Log::Error("Fonts: FreeType does not start");
    // All faces stay null and the metrics keep their defaults, so later calls give empty results.
    return;
  }
  library_ = library;
  for (int s = 0; s < kStyleCount; ++s) {
    FT_Face face = nullptr;
    const std::string path = directory + "/" + kFaceFiles[s];
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
      Log::Error("Fonts: can't read " + path);
      continue;
    }
    faces_[s] = face;
  }
  FT_Face icons = nullptr;
  if (FT_New_Face(library, iconFontFile.c_str(), 0, &icons) == 0)
    icons_ = icons;
  else
    Log::Error("Fonts: can't read the icon font " + iconFontFile);
  if (FT_Face regular = AsFace(faces_[0])) {
    const float em = static_cast<float>(regular->units_per_EM);
    ascender_ = static_cast<float>(regular->ascender) / em;
    // FreeType counts the descender as negative below the baseline; the sign is turned to make it
    // positive.
    descender_ = -static_cast<float>(regular->descender) / em;
    lineHeight_ = static_cast<float>(regular->height) / em;
  }
}

FontLibrary::~FontLibrary() {
  // Faces go before the library they were opened from, as closing the library frees them too.
  for (void* f : faces_)
    if (f) FT_Done_Face(AsFace(f));
  if (icons_) FT_Done_Face(AsFace(icons_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void* FontLibrary::Face(int style, char32_t codePoint) const {
  if (icons_ && IconSymbols::InIconRange(codePoint)) return icons_;
  // The mask keeps the index within the four faces: style 5 picks face 1, bold.
  void* f = faces_[static_cast<size_t>(style & 3)];
  return f ? f : faces_[0];
}

float FontLibrary::Advance(int style, char32_t codePoint) const {
  FT_Face face = AsFace(Face(style, codePoint));
  if (!face) return 0;
  // The style sits above the 32 bits of the code point, so they can't collide: bold 'A' (0x41) has
  // the key 0x100000041.
  const uint64_t key = (static_cast<uint64_t>(style & 3) << 32) | codePoint;
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  float advance = 0;
  // Unscaled loading gives the advance in font units, the same for every pixel size: 1024 units of
  // a 2048-unit em make 0.5. A failed load is remembered as 0.
  if (FT_Load_Char(face, codePoint, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
    advance = static_cast<float>(face->glyph->advance.x) / static_cast<float>(face->units_per_EM);
  advances_.emplace(key, advance);
  return advance;
}

bool FontLibrary::HasGlyph(int style, char32_t codePoint) const {
  FT_Face face = AsFace(Face(style, codePoint));
  return face && FT_Get_Char_Index(face, codePoint) != 0;
}

FontLibrary::Bitmap FontLibrary::Rasterize(int style, char32_t codePoint, int pixelSize) const {
  Bitmap out;
  FT_Face face = AsFace(Face(style, codePoint));
  if (!face || pixelSize <= 0) return out;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  // Unhinted outlines keep the shapes in step with the unhinted advances of the layout.
  if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return out;
  const FT_Bitmap& b = face->glyph->bitmap;
  out.width = static_cast<int>(b.width);
  out.height = static_cast<int>(b.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.coverage[static_cast<size_t>(y) * out.width + x] = b.buffer[y * b.pitch + x];
  return out;
}

}  // namespace kst
