/*
 * Derives the projector's two matrices from its node's pose and its frustum fields on each call,
 * with nothing cached, and lists the fields for visitors. Both projections are left-handed with
 * clip depth from -1 to 1.
 */
#include "platform/render/Projector.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Node.h"

namespace kst {

Mat4 Projector::worldToProjectorMatrix() const {
  const Node* n = node();
  if (!n) return Mat4(1.0f);
  // Scale is left out. An unrotated node at (0, 0, 5) takes the world point (0, 0, 7) to (0, 0,
  // 2).
  return glm::inverse(glm::translate(Mat4(1.0f), n->position()) * glm::mat4_cast(n->rotation()));
}

Mat4 Projector::projectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize;
    const float w = h * aspectRatio;
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspectRatio, nearClipPlane, farClipPlane);
}

void Projector::Fields(FieldVisitor& v) {
  Visit(v, "material", material);
  Visit(v, "orthographic", orthographic);
  Visit(v, "orthographicSize", orthographicSize);
  Visit(v, "fieldOfView", fieldOfView);
  Visit(v, "aspectRatio", aspectRatio);
  Visit(v, "nearClipPlane", nearClipPlane);
  Visit(v, "farClipPlane", farClipPlane);
  Visit(v, "ignoreLayers", ignoreLayers);
}

}  // namespace kst
