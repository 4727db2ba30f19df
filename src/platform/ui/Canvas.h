#pragma once

#include "platform/math/EngineMath.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"

namespace kst {

// The root of a tree of widgets. Its node needs a RectTransform.
//
// Screen-space canvases cover the screen (or their camera's target) and are placed by the
// canvas itself; one canvas unit is scaleFactor pixels. An overlay canvas draws on top of the
// scene; its world space is the screen in pixels (origin lower-left, z toward the screen).
// A screen-space-camera canvas stands planeDistance in front of worldCamera, facing it and
// filling its view (with no camera it acts as an overlay). A world-space canvas is an ordinary
// node in the scene; its RectTransform gives its size, and worldCamera (or the main camera) is
// the camera through which pointer input reaches it.
//
// Nested canvases are part of the root canvas's drawing order; only root canvases are sorted
// among each other by sortingOrder.
class Canvas final : public Component {
  KST_COMPONENT(Canvas)
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;  // larger draws on top
  float scaleFactor = 1;

  bool isRootCanvas() const;
  // The outermost canvas on this node or above it.
  const Canvas* rootCanvas() const;
  Canvas* rootCanvas();
  // The canvas placed and sized by itself: a root canvas in one of the screen modes.
  bool screenSpace() const;
  // Canvas units covered by a screen-space canvas.
  Vec2 size() const;
  // The camera that screen points go through for this canvas's widgets: null for overlays.
  Camera* eventCamera() const;

  // Places a screen-space root canvas's node (RectTransform does this as part of its layout).
  void PlaceRootNode();

  // Lays the widgets out again when the screen size changed; a camera canvas follows its
  // camera every frame.
  void Update() override;
  void OnEnable() override;
  // Lays out every root canvas now (for the renderer, before it draws).
  static void ForceUpdateCanvases();

  void Fields(FieldVisitor& v) override;

 private:
  Camera* PlacementCamera() const;
  Vec2 PixelSize() const;
  Vec3 laidOutFor_{-1};  // pixel size and scale factor of the last full layout
};

}  // namespace kst
