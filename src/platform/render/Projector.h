#pragma once

#include <memory>

#include "platform/math/EngineMath.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace kst {

// Casts its material onto the surfaces in front of its node, like a slide projector: along the
// node's forward axis, within a perspective or orthographic frustum. Layers in ignoreLayers are
// not projected on.
class Projector final : public Component {
  KST_COMPONENT(Projector)
 public:
  std::shared_ptr<Material> material;
  bool orthographic = false;
  float orthographicSize = 10;  // half height of the orthographic frustum
  float fieldOfView = 60;       // vertical, degrees
  float aspectRatio = 1;        // width / height
  float nearClipPlane = 0.1f;
  float farClipPlane = 100;
  int ignoreLayers = 0;

  // World → projector space (forward along +z), and projector space → clip space.
  Mat4 worldToProjectorMatrix() const;
  Mat4 projectionMatrix() const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
