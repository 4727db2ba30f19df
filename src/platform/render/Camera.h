#pragma once

#include <memory>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/math/Ray.h"
#include "platform/render/RenderTarget.h"
#include "platform/scene/Component.h"

namespace kst {

// A view into the scene from its node's position and rotation (the node's scale is ignored).
//
// Spaces: camera space is left-handed like the world (x right, y up, z forward); viewport
// coordinates run from (0, 0) at the lower-left to (1, 1) at the upper-right; screen coordinates
// are pixels of the target (or the screen) with the origin at the lower-left. Points given or
// returned with a z carry in z the distance in front of the camera along its forward axis.
// The projection matrix maps camera space to OpenGL clip space (depth −1 at the near plane,
// +1 at the far plane).
class Camera final : public Component {
  KST_COMPONENT(Camera)
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

  bool orthographic = false;
  float fieldOfView = 60;      // vertical, degrees (perspective)
  float orthographicSize = 5;  // half the view height in world units (orthographic)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  int cullingMask = -1;                         // bit i: render layer i is drawn
  float depth = 0;                              // cameras draw in order of growing depth
  std::shared_ptr<RenderTarget> targetTexture;  // null: the screen
  bool isMain = false;                          // the scene's main camera (see main())

  // Size of what the camera draws into: the target, or the screen.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;  // width / height

  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  // Rays start on the near plane; perspective rays leave through the camera position,
  // orthographic ones run along the forward axis.
  Ray ViewportPointToRay(const Vec2& viewport) const;
  Ray ScreenPointToRay(const Vec2& screen) const;

  bool DrawsLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u);
  }

  // Draws the camera's view now through the installed RenderBackend. Without one, a camera with
  // a target and a solid-colour clear fills the target with its background colour.
  void Render();

  // The first active, enabled camera flagged isMain; null when there is none.
  static Camera* main();
  // Every active, enabled camera, in drawing order (growing depth, then hierarchy order).
  static std::vector<Camera*> allCameras();

  void Fields(FieldVisitor& v) override;

 private:
  // Half the view's height and width at distance 1 (perspective) or in world units (ortho).
  Vec2 HalfExtent() const;
};

}  // namespace kst
