/*
 * Finds the last screen camera that clears the picture and removes the earlier screen cameras from
 * both lists.
 */
#include "app/render/CoveredCameras.h"

#include <algorithm>

#include "platform/render/Camera.h"

namespace kst {
namespace {

bool ClearsAll(const Camera& camera) {
  return camera.clearFlags == Camera::ClearFlags::Skybox ||
         camera.clearFlags == Camera::ClearFlags::SolidColor;
}

}  // namespace

void CoveredCameras::Drop(std::vector<Camera*>& cameras, std::vector<Camera*>& postProcessed) {
  // The last screen camera that clears everything: the screen cameras before it are covered.
  auto last = std::find_if(cameras.rbegin(), cameras.rend(),
                           [](const Camera* c) { return !c->targetTexture && ClearsAll(*c); });
  if (last == cameras.rend()) return;
  // base() of a reverse iterator points one past the element found, so step back to reach it.
  const auto first = std::prev(last.base());
  // Collected before erasing, which would invalidate first; the same set then filters
  // postProcessed, whatever its order.
  std::vector<Camera*> covered;
  for (auto it = cameras.begin(); it != first; ++it)
    if (!(*it)->targetTexture) covered.push_back(*it);
  const auto isCovered = [&](const Camera* c) {
    return std::find(covered.begin(), covered.end(), c) != covered.end();
  };
  std::erase_if(cameras, isCovered);
  std::erase_if(postProcessed, isCovered);
}

}  // namespace kst
