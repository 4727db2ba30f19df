#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/render/FrameSnapshot.h"
#include "app/render/LabelDeclutter.h"
#include "app/render/TextRenderer.h"
#include "app/render/UiBatch.h"

namespace kst {

class FontLibrary;
class ShaderLibrary;
class TextureCache;

// Draws root canvases: images (tinted, stretched or filled, aspect kept on request), texts with
// their drop shadows, the caret of a focused input field and the open list of a drop-down, in
// the canvas's drawing order. Toggles, sliders and fields show their state through the graphics
// they drive.
class UiRenderer {
 public:
  // Target pixels covered by one world unit at a world point.
  using PixelScale = std::function<float(const Vec3& world)>;

  UiRenderer(ShaderLibrary& shaders, TextureCache& textures, const FontLibrary& fonts);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // The rank of each canvas (same index) in the decluttering; canvases without one always draw.
  // The boxes are the renderer's to fill.
  using Ranks = std::vector<std::optional<LabelDeclutter::Label>>;

  // Draws root canvases, in the order given, into the bound target in one batch.
  // `depthTested`: against the scene's depth (canvases in the world); otherwise overlays, whose
  // world units are pixels. With `ranks`, a ranked canvas whose box on the screen overlaps a
  // ranked canvas of higher rank is left out (LabelDeclutter).
  void DrawCanvases(const std::vector<const FrameSnapshot::CanvasItem*>& canvases,
                    const Mat4& viewProj, const PixelScale& pixelScale, bool depthTested,
                    long frame, const Ranks* ranks = nullptr);
  // The ranked canvases that the last call left out.
  size_t lastDecluttered() const { return decluttered_; }

  TextRenderer& text() { return text_; }

 private:
  void Build(const FrameSnapshot::CanvasItem& canvas, const PixelScale& pixelScale, long frame);
  void BuildAll(const std::vector<const FrameSnapshot::CanvasItem*>& canvases,
                const PixelScale& pixelScale, long frame);
  void AddGraphic(const FrameSnapshot::GraphicItem& g, const Vec4& color, const Vec2& offset,
                  float pixelsPerUnit, long frame);
  bool pixelSpace_ = false;  // the canvases being built are overlays (world units are pixels)
  void AddImage(const FrameSnapshot::GraphicItem& g, const Vec4& color, const Vec2& offset,
                long frame);
  void AddDropdownList(const FrameSnapshot::DropdownItem& d, const PixelScale& pixelScale);
  void AddRect(const Mat4& world, const Rect& r, const Vec4& color, unsigned texture,
               const Vec2& uvMin = Vec2(0), const Vec2& uvMax = Vec2(1));
  void Submit(const Mat4& viewProj);
  void Declutter(const Ranks& ranks, const Mat4& viewProj);

  ShaderLibrary& shaders_;
  TextureCache& textures_;
  TextRenderer text_;
  UiBatch batch_;
  std::vector<UiBatch::Range> canvasVertices_;  // of each canvas built, in order
  size_t decluttered_ = 0;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  size_t bufferBytes_ = 0;
};

}  // namespace kst
