/*
 * Turns canvases of images, texts and open drop-down lists into one triangle batch and draws it
 * with blending. DrawCanvases leads through the steps: BuildAll fills batch_ and notes which
 * vertices belong to which canvas, Declutter drops the ranked canvases that are not to be drawn,
 * and Submit uploads the rest and draws it run by run. Later triangles cover earlier ones, so the
 * order of building is the order on the screen. The constructor, the destructor and DrawCanvases
 * need the GL context current.
 */
#include "app/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/render/FontLibrary.h"
#include "app/render/ShaderLibrary.h"
#include "app/render/ShaderSources.h"
#include "app/render/TextureCache.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownListLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace kst {
namespace {

// The open list of a drop-down in the colours of the panels, its text always light on the dark
// rows (the caption's colour is chosen for the caption's own background, which the list does not
// share).
constexpr Vec4 kListBackground{0.11f, 0.14f, 0.2f, 1};
constexpr Vec4 kListChosen{0.18f, 0.36f, 0.62f, 1};
constexpr Vec4 kListText{0.95f, 0.95f, 0.95f, 1};
// In local units of the graphic, as the caret is placed through the graphic's matrix.
constexpr float kCaretWidth = 2;

// Angle (degrees clockwise from up) where a radial fill starts, by fillOrigin: bottom, right,
// top, left.
constexpr float kRadialStart[] = {180, 90, 0, 270};

// The point lies in the graphic's plane, z = 0. The resulting w is dropped without a division, so
// `m` must be affine.
Vec3 At(const Mat4& m, float x, float y) {
  return Vec3(m * Vec4(x, y, 0, 1));
}

// The point where a ray from the centre at angle `a` leaves the square [-1, 1]².
Vec2 SquareEdge(float degrees) {
  // Sine goes to x and cosine to y, which makes 0 point up and 90 right. Dividing by the larger
  // part puts the point on the edge: 45 degrees gives the corner (1, 1).
  const float a = degrees * kDeg2Rad;
  const Vec2 d(std::sin(a), std::cos(a));
  return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

UiRenderer::UiRenderer(ShaderLibrary& shaders, TextureCache& textures, const FontLibrary& fonts)
    : shaders_(shaders), textures_(textures), text_(fonts) {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  // The vertex array records the attribute layout together with the buffer bound at each
  // glVertexAttribPointer call, so both are bound before the pointers are set.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

void UiRenderer::DrawCanvases(const std::vector<const FrameSnapshot::CanvasItem*>& canvases,
                              const Mat4& viewProj, const PixelScale& pixelScale, bool depthTested,
                              long frame, const Ranks* ranks) {
  // Read by AddGraphic and AddDropdownList, so it is set before the building starts.
  pixelSpace_ = !depthTested;
  // Glyphs placed while building may grow the atlas, which moves the ones placed before.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int epoch = text_.atlas().epoch();
    // Each attempt starts from an empty batch. A build during which the epoch stood still has all
    // its glyphs in one state of the atlas; at most three are made, and the last one is drawn.
    BuildAll(canvases, pixelScale, frame);
    if (epoch == text_.atlas().epoch()) break;
  }
  decluttered_ = 0;
  // Needs the finished vertices, whose boxes it compares, and may leave the batch empty, so the
  // test for that follows.
  if (ranks) Declutter(*ranks, viewProj);
  if (batch_.empty()) return;
  if (depthTested) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // The graphics are tested against the depth of the scene but write none, so those sharing a
  // plane do not hide one another and the drawing order decides.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0 leaves 0.5, where
  // GL_SRC_ALPHA would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Submit(viewProj);
  // The mask also governs glClear, so depth could not be cleared for the next picture if it stayed
  // off. The other states are left as set above.
  glDepthMask(GL_TRUE);
}

void UiRenderer::BuildAll(const std::vector<const FrameSnapshot::CanvasItem*>& canvases,
                          const PixelScale& pixelScale, long frame) {
  batch_.Clear();
  canvasVertices_.clear();
  for (const FrameSnapshot::CanvasItem* c : canvases) {
    const size_t first = batch_.vertices().size();
    Build(*c, pixelScale, frame);
    // An empty canvas gets a range as well, so that index i here is canvas i, as Declutter
    // expects.
    canvasVertices_.push_back({first, batch_.vertices().size() - first});
  }
}

// `ranks` runs parallel to the canvases. A canvas without a rank or without vertices takes no part
// and stays in the batch.
void UiRenderer::Declutter(const Ranks& ranks, const Mat4& viewProj) {
  std::vector<LabelDeclutter::Label> labels;
  std::vector<size_t> canvasOf;
  const std::vector<UiVertex>& vertices = batch_.vertices();
  for (size_t i = 0; i < ranks.size() && i < canvasVertices_.size(); ++i) {
    const UiBatch::Range& range = canvasVertices_[i];
    if (!ranks[i] || range.count == 0) continue;
    LabelDeclutter::Label label = *ranks[i];
    // The box starts inside out, so the first vertex sets both of its corners.
    label.min = Vec2(std::numeric_limits<float>::max());
    label.max = Vec2(std::numeric_limits<float>::lowest());
    bool inFront = true;
    for (size_t v = range.first; v < range.first + range.count && inFront; ++v) {
      const Vec4 clip = viewProj * Vec4(vertices[v].position, 1);
      // Dividing by a w of zero or less would mirror the point or send it to infinity. The first
      // such vertex ends the loop, and the box it spoilt is discarded below.
      inFront = clip.w > 1e-6f;
      const Vec2 p = Vec2(clip) / clip.w;
      label.min = glm::min(label.min, p), label.max = glm::max(label.max, p);
    }
    // A label reaching behind the camera has no box on the screen: it takes no part.
    if (!inFront || !std::isfinite(label.min.x + label.min.y + label.max.x + label.max.y)) continue;
    labels.push_back(label);
    // Kept in step with `labels`, as skipped canvases make the two numberings differ: if canvas 0
    // is skipped, label 0 is canvas 1.
    canvasOf.push_back(i);
  }
  const std::vector<bool> drawn = LabelDeclutter::Drawn(labels);
  std::vector<UiBatch::Range> dropped;
  for (size_t k = 0; k < labels.size(); ++k)
    if (!drawn[k]) dropped.push_back(canvasVertices_[canvasOf[k]]);
  // The ranges are in ascending order, as Drop requires, because labels were gathered in canvas
  // order. Once something is dropped, canvasVertices_ no longer matches the batch until the next
  // BuildAll.
  batch_.Drop(dropped);
  decluttered_ = dropped.size();
}

void UiRenderer::Build(const FrameSnapshot::CanvasItem& canvas, const PixelScale& pixelScale,
                       long frame) {
  for (const FrameSnapshot::GraphicItem& g : canvas.graphics) {
    // One local unit of the graphic covers |x column| world units.
    const float ppu = pixelScale(Vec3(g.world[3])) * glm::length(Vec3(g.world[0]));
    // The shadow is added before its graphic and so lies beneath it. With useGraphicAlpha it fades
    // along: 0.5 under a graphic of alpha 0.8 becomes 0.4.
    if (const Shadow* s = g.shadow) {
      Vec4 c = s->effectColor;
      if (s->useGraphicAlpha) c.w *= g.graphic->color.w;
      AddGraphic(g, c, s->effectDistance, ppu, frame);
    }
    AddGraphic(g, g.graphic->color, Vec2(0), ppu, frame);
  }
  // The lists come after all graphics of the canvas, so they cover them.
  for (const FrameSnapshot::DropdownItem& d : canvas.openDropdowns) AddDropdownList(d, pixelScale);
}

void UiRenderer::AddGraphic(const FrameSnapshot::GraphicItem& g, const Vec4& color,
                            const Vec2& offset, float ppu, long frame) {
  if (g.image) {
    AddImage(g, color, offset, frame);
    return;
  }
  if (!g.text) return;
  const TextLayout::Result& layout =
      text_.Append(*g.text, g.rect, g.world, color, offset, ppu, pixelSpace_, batch_, frame);
  // A displaced shadow pass adds no caret; the graphic's own pass has offset zero.
  if (g.caret && offset == Vec2(0)) {
    const FontLibrary& f = text_.fonts();
    const float size = static_cast<float>(layout.fontSize);
    // The descender counts downwards as a positive share of the font size. With size 20, ascender
    // 0.8 and descender 0.2, the caret starts 4 below the end of the text and is 20 high.
    const Rect caret{layout.end.x, layout.end.y - f.descender() * size, kCaretWidth,
                     (f.ascender() + f.descender()) * size};
    AddRect(g.world, caret, color, textures_.Solid({1, 1, 1, 1}));
  }
}

void UiRenderer::AddRect(const Mat4& m, const Rect& r, const Vec4& color, unsigned texture,
                         const Vec2& uvMin, const Vec2& uvMax) {
  const Vec3 corners[4] = {At(m, r.xMin(), r.yMin()), At(m, r.xMin(), r.yMax()),
                           At(m, r.xMax(), r.yMax()), At(m, r.xMax(), r.yMin())};
  batch_.Quad(corners, uvMin, uvMax, color, texture);
}

void UiRenderer::AddImage(const FrameSnapshot::GraphicItem& g, const Vec4& color,
                          const Vec2& offset, long frame) {
  const Image& image = *g.image;
  const unsigned texture = textures_.Get(image.sprite, frame);
  Rect r{g.rect.x + offset.x, g.rect.y + offset.y, g.rect.width, g.rect.height};
  if (image.preserveAspect && image.sprite && image.sprite->height() > 0 && r.height > 0) {
    const float aspect =
        static_cast<float>(image.sprite->width()) / static_cast<float>(image.sprite->height());
    const Vec2 c = r.center();
    // The picture is fitted inside the rectangle and centred: one of 200 × 100 in a square of 100
    // becomes 100 × 50, with 25 free above and below. The zero heights excluded above would divide
    // by zero.
    const Vec2 size = aspect > r.width / r.height ? Vec2(r.width, r.width / aspect)
                                                  : Vec2(r.height * aspect, r.height);
    r = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
  }
  const float amount = image.type == Image::Type::Filled ? image.fillAmount() : 1.0f;
  if (amount <= 0) return;
  if (amount >= 1 || image.type != Image::Type::Filled) {
    AddRect(g.world, r, color, texture);
    return;
  }
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
      const bool fromRight = image.fillOrigin == 1;
      // The rectangle and its texture coordinates are cut alike, so the fill uncovers the picture
      // instead of squeezing it. A quarter from the right takes 0.75 to 1 of both.
      const float u0 = fromRight ? 1 - amount : 0, u1 = fromRight ? 1 : amount;
      AddRect(g.world, {r.x + r.width * u0, r.y, r.width * (u1 - u0), r.height}, color, texture,
              {u0, 0}, {u1, 1});
      return;
    }
    case Image::FillMethod::Vertical: {
      const bool fromTop = image.fillOrigin == 1;
      const float v0 = fromTop ? 1 - amount : 0, v1 = fromTop ? 1 : amount;
      AddRect(g.world, {r.x, r.y + r.height * v0, r.width, r.height * (v1 - v0)}, color, texture,
              {0, v0}, {1, v1});
      return;
    }
    case Image::FillMethod::Radial360: {
      // A fan from the centre over the part of the edge the fill has swept (clockwise).
      const float start = kRadialStart[std::clamp(image.fillOrigin, 0, 3)];
      const float end = start + 360 * amount;
      std::vector<float> angles{start};
      // The corners of the square lie at 45 degrees and every 90 after it; without them a triangle
      // would cut straight across a corner. Half a fill from 90 gives 90, 135, 225, 270, hence
      // three triangles. The end stays below 270 + 360 = 630, well inside the loop's bound.
      for (float corner = 45; corner < 360 * 3; corner += 90)
        if (corner > start && corner < end) angles.push_back(corner);
      angles.push_back(end);
      auto vertex = [&](const Vec2& s) {
        // Maps the square [-1, 1]² to texture coordinates 0–1, which also place the vertex within
        // the rectangle.
        const Vec2 uv = (s + Vec2(1)) * 0.5f;
        return UiVertex{At(g.world, r.x + r.width * uv.x, r.y + r.height * uv.y), uv, color};
      };
      const UiVertex centre = vertex(Vec2(0));
      for (size_t i = 0; i + 1 < angles.size(); ++i)
        batch_.Triangle(centre, vertex(SquareEdge(angles[i])), vertex(SquareEdge(angles[i + 1])),
                        texture);
      return;
    }
  }
}

void UiRenderer::AddDropdownList(const FrameSnapshot::DropdownItem& d,
                                 const PixelScale& pixelScale) {
  const Dropdown& dropdown = *d.dropdown;
  // Row i shows option i, so there must not be more rows than options.
  const std::vector<Rect> rows = DropdownListLayout::Rows(dropdown, d.rect);
  const unsigned white = textures_.Solid({1, 1, 1, 1});
  const Text* caption = dropdown.captionText.get();
  const float ppu = pixelScale(Vec3(d.world[3])) * glm::length(Vec3(d.world[0]));
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool chosen = static_cast<int>(i) == dropdown.value();
    // Each background goes in before its own text, or it would cover it.
    AddRect(d.world, rows[i], chosen ? kListChosen : kListBackground, white);
    TextLayout::Settings s;
    s.runs = {{dropdown.options[i].text}};
    s.fontSize = caption ? caption->fontSize : 14;
    s.alignment = TextAnchor::MiddleLeft;
    s.horizontalOverflow = Text::HorizontalWrap::Overflow;
    s.verticalOverflow = Text::VerticalWrap::Overflow;
    const float pad = DropdownListLayout::kPadding;
    // The padding is taken off both sides; a row too narrow for it gets width 0 instead of a
    // negative one.
    s.rect = {rows[i].x + pad, rows[i].y, std::max(rows[i].width - 2 * pad, 0.0f), rows[i].height};
    text_.AppendPlain(s, d.world, kListText, ppu, pixelSpace_, batch_);
  }
}

void UiRenderer::Submit(const Mat4& viewProj) {
  const ShaderProgram& program =
      shaders_.Program("ui", shader_sources::kUiVertex, shader_sources::kUiFragment);
  program.Use();
  program.Set("u_viewProj", viewProj);
  program.Set("u_texture", 0);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const size_t bytes = batch_.vertices().size() * sizeof(UiVertex);
  if (bytes > bufferBytes_) {
    // Growing at least twofold keeps reallocations rare: from 1000 bytes, a need of 1200 gives
    // 2000 and a need of 5000 gives 5000. The old contents may go, as the whole batch is written
    // next.
    bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch_.vertices().data());
  // u_texture names unit 0, so that unit must be active when the runs bind their textures.
  glActiveTexture(GL_TEXTURE0);
  // One draw call per run, in batch order, because blending depends on what was drawn before.
  for (const UiBatch::Run& run : batch_.runs()) {
    const bool atlas = run.texture == 0;
    if (atlas) {
      text_.atlas().Bind();
    } else {
      glBindTexture(GL_TEXTURE_2D, run.texture);
    }
    // Set for each run, since atlas and picture runs alternate within one program.
    program.Set("u_alphaOnly", atlas ? 1.0f : 0.0f);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
  }
  glBindVertexArray(0);
}

}  // namespace kst
