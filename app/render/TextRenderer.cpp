/*
 * Lays out labels, caches the results by label address and turns their glyphs into textured quads
 * in a batch. A hash of the layout inputs decides whether a cached result still holds; colour,
 * offset and transform are applied afterwards, so changing them costs no new layout. Cached
 * results stay until a sweep finds them idle for too long.
 */
#include "app/render/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "app/render/FontLibrary.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace kst {
namespace {

constexpr std::string_view kFontFamily = "DejaVuSans";

uint64_t Mix(uint64_t h, uint64_t v) {
  return (h ^ v) * 0x100000001b3ull;
}
uint64_t MixFloat(uint64_t h, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return Mix(h, bits);
}

// Must cover whatever TextLayout::From reads from the label, or a change to it would leave the old
// layout in use. The rectangle's position counts as well as its size, because glyph origins
// include it.
uint64_t LayoutKey(const Text& t, const Rect& r) {
  uint64_t h = 0xcbf29ce484222325ull;
  h = Mix(h, std::hash<std::string>{}(t.text));
  h = Mix(h, std::hash<std::string>{}(t.symbol));
  h = Mix(h, static_cast<uint64_t>(t.fontSize));
  h = Mix(h, static_cast<uint64_t>(t.fontStyle));
  h = Mix(h, static_cast<uint64_t>(t.alignment));
  h = Mix(h, t.supportRichText);
  h = Mix(h, t.resizeTextForBestFit);
  h = Mix(h, static_cast<uint64_t>(t.resizeTextMinSize));
  h = Mix(h, static_cast<uint64_t>(t.resizeTextMaxSize));
  h = MixFloat(h, t.lineSpacing);
  h = Mix(h, static_cast<uint64_t>(t.horizontalOverflow));
  h = Mix(h, static_cast<uint64_t>(t.verticalOverflow));
  for (float f : {r.x, r.y, r.width, r.height}) h = MixFloat(h, f);
  return h;
}

}  // namespace

TextRenderer::TextRenderer(const FontLibrary& fonts) : fonts_(fonts), atlas_(fonts) {}

const TextLayout::Result& TextRenderer::Layout(const Text& text, const Rect& rect, long frame) {
  if (text.font != kFontFamily && reportedFonts_.insert(text.font).second)
    Log::Error("Text: no font \"" + text.font + "\"; drawn in " + std::string(kFontFamily));
  const uint64_t key = LayoutKey(text, rect);
  // A new entry starts with lastUsed at 0, which forces a first layout whatever its key. The
  // returned reference outlives later insertions into the map, but not the sweep that erases its
  // entry.
  Cached& c = layouts_[&text];
  // The key holds every input of the layout, so a label made at the address of a gone one
  // cannot reuse a wrong layout.
  if (c.key != key || c.lastUsed == 0) {
    c.result = TextLayout::Lay(fonts_, TextLayout::From(text, rect));
    c.key = key;
  }
  // Stored one higher, so that use in frame 0 differs from never used.
  c.lastUsed = frame + 1;
  return c.result;
}

const TextLayout::Result& TextRenderer::Append(const Text& text, const Rect& rect,
                                               const Mat4& world, const Vec4& color,
                                               const Vec2& offset, float pixelsPerUnit,
                                               bool pixelSpace, UiBatch& batch, long frame) {
  const TextLayout::Result& layout = Layout(text, rect, frame);
  Emit(layout, world, color, offset, pixelsPerUnit, pixelSpace, batch);
  return layout;
}

void TextRenderer::AppendPlain(const TextLayout::Settings& settings, const Mat4& world,
                               const Vec4& color, float pixelsPerUnit, bool pixelSpace,
                               UiBatch& batch) {
  // There is no label to serve as a cache key here, so the text is laid out on each call.
  Emit(TextLayout::Lay(fonts_, settings), world, color, Vec2(0), pixelsPerUnit, pixelSpace, batch);
}

void TextRenderer::Emit(const TextLayout::Result& layout, const Mat4& world, const Vec4& color,
                        const Vec2& offset, float pixelsPerUnit, bool pixelSpace, UiBatch& batch) {
  const float size = static_cast<float>(layout.fontSize);
  const float pixels = size * pixelsPerUnit;
  // At least 1, as the raster size divides below. Size 14 at 1.5 pixels per unit gives 21 pixels,
  // so k is 2/3 and a glyph 12 pixels wide spans 8 units.
  const int raster = pixelSpace ? std::max(1, static_cast<int>(std::lround(pixels)))
                                : GlyphAtlas::RasterSize(pixels);
  // Local units per raster pixel.
  const float k = size / static_cast<float>(raster);
  for (const TextLayout::Glyph& g : layout.glyphs) {
    const GlyphAtlas::Entry e = atlas_.Get(g.style, g.codePoint, raster);
    if (e.width == 0) continue;
    const Vec2 o = g.origin + offset;
    const float x0 = o.x + static_cast<float>(e.left) * k;
    const float y1 = o.y + static_cast<float>(e.top) * k;
    const float x1 = x0 + static_cast<float>(e.width) * k;
    const float y0 = y1 - static_cast<float>(e.height) * k;
    Vec3 corners[4] = {Vec3(world * Vec4(x0, y0, 0, 1)), Vec3(world * Vec4(x0, y1, 0, 1)),
                       Vec3(world * Vec4(x1, y1, 0, 1)), Vec3(world * Vec4(x1, y0, 0, 1))};
    if (pixelSpace) {
      // Rounds the top left corner and moves all four by the same amount, so the glyph keeps its
      // size: a corner at (10.3, 20.6) shifts by (−0.3, 0.4).
      const Vec3 shift(std::round(corners[1].x) - corners[1].x,
                       std::round(corners[1].y) - corners[1].y, 0);
      for (Vec3& c : corners) c += shift;
    }
    batch.Quad(corners, e.uvMin, e.uvMax, color, 0);
  }
}

// A label last used in frame 7 has been idle for 3 frames in frame 10 and goes only if idleFrames
// is below 3. The label pointers are never followed, so entries of destroyed labels can wait here.
void TextRenderer::Sweep(long frame, long idleFrames) {
  std::erase_if(layouts_,
                [&](const auto& entry) { return frame + 1 - entry.second.lastUsed > idleFrames; });
}

}  // namespace kst
