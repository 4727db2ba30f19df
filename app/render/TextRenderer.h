#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "app/render/GlyphAtlas.h"
#include "app/render/TextLayout.h"
#include "app/render/UiBatch.h"

namespace kst {

class FontLibrary;
class Text;

// Turns text labels into glyph quads. Layouts are kept per label until its text or settings
// change; glyphs are rasterised at the size they cover on the target (in steps), so that small
// and zoomed labels both stay sharp.
class TextRenderer {
 public:
  explicit TextRenderer(const FontLibrary& fonts);

  // Appends the quads of `text` laid out in `rect` (its local space; `world` maps that space),
  // shifted by `offset` local units, in `color`. `pixelsPerUnit`: target pixels one local unit
  // covers. With `pixelSpace` (overlays, whose world units are pixels) glyphs are rasterised at
  // their exact size and put on whole pixels, which keeps small text crisp. Returns the layout.
  const TextLayout::Result& Append(const Text& text, const Rect& rect, const Mat4& world,
                                   const Vec4& color, const Vec2& offset, float pixelsPerUnit,
                                   bool pixelSpace, UiBatch& batch, long frame);
  // Lays out without drawing (kept like a drawn layout).
  const TextLayout::Result& Layout(const Text& text, const Rect& rect, long frame);
  // Appends the quads of a plain single style run (drop-down rows).
  void AppendPlain(const TextLayout::Settings& settings, const Mat4& world, const Vec4& color,
                   float pixelsPerUnit, bool pixelSpace, UiBatch& batch);

  GlyphAtlas& atlas() { return atlas_; }
  const FontLibrary& fonts() const { return fonts_; }
  void Sweep(long frame, long idleFrames);
  size_t cachedLayouts() const { return layouts_.size(); }

 private:
  struct Cached {
    uint64_t key = 0;
    TextLayout::Result result;
    long lastUsed = 0;
  };
  void Emit(const TextLayout::Result& layout, const Mat4& world, const Vec4& color,
            const Vec2& offset, float pixelsPerUnit, bool pixelSpace, UiBatch& batch);

  const FontLibrary& fonts_;
  GlyphAtlas atlas_;
  std::unordered_map<const Text*, Cached> layouts_;
  std::set<std::string, std::less<>> reportedFonts_;
};

}  // namespace kst
