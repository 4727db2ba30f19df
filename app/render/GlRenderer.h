#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/render/DrawDestination.h"
#include "app/render/FrameSnapshot.h"
#include "platform/render/RenderBackend.h"

namespace kst {

class FontLibrary;
class InstancedMeshes;
class Material;
class MeshCache;
class MeshRenderer;
class OffscreenTarget;
class PostProcess;
class ShaderLibrary;
class ShaderProgram;
class SkyRenderer;
class TextureCache;
class UiRenderer;
struct CameraView;
struct DrawItem;
struct ShaderDefinition;
struct ShaderProperty;

// Draws the scene graph with OpenGL 3.3 core: every active camera in depth order (perspective or
// orthographic, clip planes, clear flags, culling mask, level-of-detail choice, its post-
// processing switch, its off-screen target), meshes with their materials' shaders lit by the
// sun (the first directional light) and the ambient light, the sky, world-space and camera
// canvases with each camera, and overlay canvases on top.
//
// Frames are drawn into the frame picture, an off-screen target of the screen's size, which the
// window shows (Present) and screenshots read. DrawFrame draws only when the frame's signature
// differs from the last drawn one, so a still scene costs a walk over the scene graph and nothing
// on the graphics side. A change that is only the drift of cameras and lights waits for
// RenderSettings::driftRedrawInterval. While the view moves (its cameras' placement changed since
// the last drawn frame) the cameras may draw at a reduced scale, graded at that size and brought
// up to the frame's size (or straight to the window's, see SetWindow) under the interface drawn
// at full size; the frame after the view comes to rest is drawn at full size.
//
// Needs a current OpenGL 3.3 core context for its whole life; it is the engine's render backend
// from construction to destruction.
class GlRenderer final : public RenderBackend {
 public:
  struct Stats {
    long framesDrawn = 0;
    long framesSkipped = 0;
    long drawCalls = 0;          // in the last drawn frame
    long meshTriangles = 0;      // of the meshes in the last drawn frame
    long labelsDecluttered = 0;  // place labels left out of the last drawn frame
  };
  // Pictures uploaded as decoded on worker threads, since the renderer was made.
  long picturesDecodedAside() const;

  explicit GlRenderer(const std::string& fontDirectory = KST_FONT_DIR);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws the frame at the screen size (Screen::width/height) when anything visible changed
  // since the last drawn frame, or anyway with `force`. True when it drew.
  bool DrawFrame(bool force = false);
  // Copies the frame picture to the window's framebuffer (the default one unless SetWindow gave
  // another), scaled to its size; nothing when the last frame was drawn in the window itself.
  void Present(int width, int height);
  // The window's framebuffer (0: the default one) and size, as Present will be asked for them.
  // Once given, a frame drawn at the reduced scale is brought up to size and given its interface
  // in the window straight away (no full-size frame picture, no copy in Present); the frame
  // picture is made from it only when it is read.
  void SetWindow(unsigned framebuffer, int width, int height);
  // The frame picture as RGBA rows, bottom row first (empty before the first frame).
  std::vector<uint8_t> ReadFrame();
  int frameWidth() const;
  int frameHeight() const;
  const Stats& stats() const { return stats_; }
  size_t residentTextureBytes() const;
  // Whether a globe surface draws its concentric night-light and cloud layers in its own pass
  // (on by default; off draws each layer as a pass of its own, blended over the surface).
  void SetSinglePassGlobe(bool on) { singlePassGlobe_ = on; }
  // Whether a place label that overlaps one of higher rank on the screen is left out of the
  // picture (on by default; the scene and the markers' states are never changed by it).
  void SetLabelDecluttering(bool on) { labelDecluttering_ = on; }
  // Whether opaque meshes that share mesh and material (the markers' pins) are drawn as one
  // instanced call per group (on by default; off draws each one by one, the same picture).
  void SetInstancing(bool on) { instancing_ = on; }
  // The scale (0.25–1 of the frame's size in each direction) at which the cameras draw while the
  // view moves; 1 draws every frame at full size.
  void SetScaleWhileMoving(float scale);
  // Whether large pictures load while frames go on (a mesh is drawn once its maps are on the card,
  // a material keeps its old maps meanwhile) rather than each frame waiting for its pictures.
  // Off by default; turning it off waits for every picture under way.
  void SetStreamPictures(bool on);
  // Pictures still being decoded or uploaded.
  bool picturesPending() const;
  float lastDrawnScale() const { return lastScale_; }

  void Render(Camera& camera, RenderTarget* target) override;
  bool ReadScreen(int x, int y, int width, int height, std::vector<uint8_t>& rgba) override;
  bool CaptureScreen(int width, int height, std::vector<uint8_t>& rgba) override;

 private:
  void EnsureFrame(int width, int height);
  void DrawCamera(Camera& camera, const OffscreenTarget& destination);
  // One camera into a target, in named steps that pass the camera's view down: clear what the
  // camera clears, work out its view and light, gather the meshes it shows, draw the opaque ones,
  // the sky, the transparent ones far to near, then its canvases.
  // `levelError`: see CameraView::levelError.
  void DrawScene(Camera& camera, const OffscreenTarget& target, float levelError = 0);
  static void ClearFor(const Camera& camera);
  CameraView ViewOf(Camera& camera, const OffscreenTarget& target) const;
  // The renderers of level-of-detail groups that are not at their group's current level.
  std::unordered_set<const MeshRenderer*> HiddenByLevelOfDetail(const Camera& camera) const;
  struct DrawLists {
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;  // far to near
  };
  DrawLists Gather(const CameraView& view);
  void DrawSky(const CameraView& view);
  void DrawItemNow(const DrawItem& item, const CameraView& view);
  // False when a map is not on the card yet (while pictures stream).
  bool BindProperties(const ShaderProgram& program, std::span<const ShaderProperty> properties,
                      const Material& material, std::string_view prefix, int& unit);
  bool BindLayers(const ShaderProgram& program, const DrawItem& item, int& unit);
  void DrawCanvases(const CameraView& view);
  // Every screen camera and the overlays into `target`.
  void DrawScreenCameras(const OffscreenTarget& target);
  // Every screen camera into the reduced picture of scale × the size given, graded at that size
  // when the cameras are.
  void DrawReduced(int width, int height, float scale);
  // The reduced picture filtered up over `destination`, the overlays over it.
  void FinishReduced(const DrawDestination& destination);
  // The frame picture made from the reduced one when the window got it instead.
  void ComposeFrame();
  // Whether the screen cameras can share one reduced picture (the grade, if any, covers all).
  bool CanReduce() const;
  void DrawOverlays(const DrawDestination& target);
  void RenderIntoTarget(Camera& camera, RenderTarget& target);
  static void SetLighting(const ShaderProgram& program, const CameraView& view);
  void Sweep();

  std::unique_ptr<ShaderLibrary> shaders_;
  std::unique_ptr<MeshCache> meshes_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<PostProcess> post_;
  std::unique_ptr<SkyRenderer> sky_;
  std::unique_ptr<InstancedMeshes> instanced_;
  std::unique_ptr<OffscreenTarget> frame_;
  std::unique_ptr<OffscreenTarget> postScratch_;
  std::unique_ptr<OffscreenTarget> reduced_;
  std::unique_ptr<OffscreenTarget> graded_;  // the reduced picture graded
  bool reducedGraded_ = false;
  std::optional<DrawDestination> window_;
  bool windowHolds_ = false;  // the window has the last frame, the frame picture not
  bool frameStale_ = false;
  struct PooledTarget {
    std::weak_ptr<RenderTarget> target;
    std::unique_ptr<OffscreenTarget> offscreen;
  };
  std::vector<PooledTarget> targets_;
  FrameSnapshot snapshot_;
  uint64_t lastSignature_ = 0;
  uint64_t lastWithoutDrift_ = 0;
  uint64_t lastView_ = 0;
  double lastDrawTime_ = 0;
  float scaleWhileMoving_ = 1;
  float lastScale_ = 1;
  bool drawnOnce_ = false;
  int lastAtlasGeneration_ = 0;
  long frameNumber_ = 0;
  bool singlePassGlobe_ = true;
  bool labelDecluttering_ = true;
  bool instancing_ = true;
  Stats stats_;
};

}  // namespace kst
