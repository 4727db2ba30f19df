/*
 * Converts points and rays between world, viewport and screen space for a camera, hands drawing to
 * the render backend and finds the cameras of the scene. Screen conversions only scale viewport
 * ones by the pixel size, and both directions between world and viewport rest on HalfExtent. They
 * do not go through projectionMatrix, so a change to the projection has to be made in both places.
 * Nothing is cached: each call reads the node and the fields afresh.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderBackend.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"

namespace kst {

int Camera::pixelWidth() const {
  return targetTexture ? targetTexture->width() : Screen::width();
}

int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : Screen::height();
}

float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// With a 60 degree field of view the half height is tan(30°) = 0.577, and at aspect 2 the half
// width is 1.155. An orthographicSize of 5 gives 5 and 10 instead.
Vec2 Camera::HalfExtent() const {
  const float halfHeight =
      orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad);
  return {halfHeight * aspect(), halfHeight};
}

Mat4 Camera::worldToCameraMatrix() const {
  const Node* n = node();
  if (!n) return Mat4(1.0f);
  // Leaving the scale out keeps this in step with ViewportToWorldPoint, which applies only
  // rotation and position.
  const Mat4 cameraToWorld =
      glm::translate(Mat4(1.0f), n->position()) * glm::mat4_cast(n->rotation());
  return glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    const Vec2 h = HalfExtent();
    return glm::orthoLH_NO(-h.x, h.x, -h.y, h.y, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  // In perspective a point behind the camera has negative z, which mirrors x and y, so callers
  // must look at z before using them.
  const Vec3 c = Vec3(worldToCameraMatrix() * Vec4(world, 1.0f));
  const Vec2 h = HalfExtent();
  // Perspective: the visible half extent grows with the distance z.
  const float scale = orthographic ? 1.0f : c.z;
  return {(c.x / (h.x * scale) + 1.0f) * 0.5f, (c.y / (h.y * scale) + 1.0f) * 0.5f, c.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  const Vec2 h = HalfExtent();
  const float scale = orthographic ? 1.0f : v.z;
  const Vec3 c((v.x * 2.0f - 1.0f) * h.x * scale, (v.y * 2.0f - 1.0f) * h.y * scale, v.z);
  const Node* n = node();
  return n ? n->position() + n->rotation() * c : c;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec2& v) const {
  // Without a node this point stays in camera space, which is why kForward is the matching
  // direction below.
  const Vec3 start = ViewportToWorldPoint(Vec3(v, nearClipPlane));
  const Node* n = node();
  if (orthographic || !n) return Ray(start, n ? n->forward() : kForward);
  // The near plane must lie in front of the camera here, or the difference has no direction.
  return Ray(start, start - n->position());
}

Ray Camera::ScreenPointToRay(const Vec2& s) const {
  return ViewportPointToRay(Vec2(ScreenToViewportPoint(Vec3(s, 0))));
}

void Camera::Render() {
  if (RenderBackend* backend = RenderBackend::Current()) {
    backend->Render(*this, targetTexture.get());
    return;
  }
  if (targetTexture && clearFlags == ClearFlags::SolidColor) targetTexture->Clear(backgroundColor);
}

Camera* Camera::main() {
  for (Camera* c : Engine::Get().FindObjectsOfType<Camera>())
    if (c->isMain && c->isActiveAndEnabled()) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Engine::Get().FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // The stable sort keeps cameras of equal depth in the order in which the scene search returned
  // them.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

void Camera::Fields(FieldVisitor& v) {
  Visit(v, "orthographic", orthographic);
  Visit(v, "fieldOfView", fieldOfView);
  Visit(v, "orthographicSize", orthographicSize);
  Visit(v, "nearClipPlane", nearClipPlane);
  Visit(v, "farClipPlane", farClipPlane);
  Visit(v, "clearFlags", clearFlags);
  Visit(v, "backgroundColor", backgroundColor);
  Visit(v, "cullingMask", cullingMask);
  Visit(v, "depth", depth);
  Visit(v, "targetTexture", targetTexture);
  Visit(v, "isMain", isMain);
}

}  // namespace kst
