#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/math/Rect.h"

namespace kst {

class Camera;
class Canvas;
class Component;
class Dropdown;
class Graphic;
class Image;
class InputField;
class LODGroup;
class Light;
class Mesh;
class MeshRenderer;
class Node;
class Shadow;
class Text;

// Everything one frame draws, gathered in one walk over the active nodes of every scene, with
// world matrices worked out on the way down. Signature() hashes all of it that shows: what the walk
// worked out (placements, layers, widget rectangles, the caret), the sky, the ambient light and
// the screen size, and every field that the drawn components list in their field descriptions
// (Component::Fields, added by FieldSignature), so a field that a component describes counts
// without being named here. Two frames with the same signature look the same, which is how the
// renderer skips drawing while nothing changes.
class FrameSnapshot {
 public:
  struct MeshItem {
    MeshRenderer* renderer;
    std::shared_ptr<const Mesh> mesh;
    Mat4 model;
    int layer;
  };
  struct GraphicItem {
    Graphic* graphic;
    Text* text;  // one of text and image is set
    Image* image;
    Shadow* shadow;  // enabled drop shadow, or null
    Mat4 world;
    Rect rect;
    bool caret;  // the text of a focused input field
  };
  struct DropdownItem {
    Dropdown* dropdown;
    Mat4 world;
    Rect rect;
  };
  // A root canvas with its graphics in drawing order (hierarchy order, nested canvases included).
  struct CanvasItem {
    Canvas* canvas;
    Mat4 world;
    int layer;
    std::vector<GraphicItem> graphics;
    std::vector<DropdownItem> openDropdowns;
  };
  struct LightItem {
    Light* light;
    Vec3 forward;
  };

  void Collect(int screenWidth, int screenHeight);
  struct Signatures {
    uint64_t all = 0;  // tells frames apart by everything they show
    // The same without the cameras' and lights' placement: frames that differ only in how the
    // view drifts have the same one.
    uint64_t withoutDrift = 0;
  };
  // Both signatures, in one pass over the components drawn from.
  Signatures Sign() const;
  uint64_t Signature() const { return Sign().all; }
  uint64_t SignatureWithoutDrift() const { return Sign().withoutDrift; }
  // The placement and lens of the cameras that draw to the screen: what moves the view.
  uint64_t ViewSignature() const;

  std::vector<MeshItem> meshes;
  std::vector<LightItem> lights;
  std::vector<Camera*> cameras;  // drawing order
  std::vector<CanvasItem> canvases;
  std::vector<LODGroup*> lodGroups;
  std::vector<Camera*> postProcessed;  // cameras whose post-processing switch is on
  // Every component this frame draws from (cameras and their post-processing, lights, level-of-
  // detail groups, mesh renderers and filters, root canvases, graphics, shadows, open lists).
  std::vector<Component*> described;
  int screenWidth = 0;
  int screenHeight = 0;

 private:
  struct Walk;
};

}  // namespace kst
