/*
 * Chooses which renderers stand for an object by the share of the view height it fills. The levels
 * are stored flat, as heights, renderer counts and one joined renderer list, and GetLODs cuts them
 * back into levels. RecalculateBounds measures the size that RelativeHeight later compares with
 * the camera's view, and CurrentLevel matches the result against the heights.
 */
#include "platform/render/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/Node.h"

namespace kst {

std::vector<LOD> LODGroup::GetLODs() const {
  std::vector<LOD> out(heights_.size());
  size_t next = 0;
  for (size_t i = 0; i < heights_.size(); ++i) {
    out[i].screenRelativeTransitionHeight = heights_[i];
    // Counts {2, 1} over renderers {a, b, c} give {a, b} and {c}. A missing or negative count
    // means an empty level, and one that is too large stops at the end of the list.
    const size_t n = i < counts_.size() ? static_cast<size_t>(std::max(counts_[i], 0)) : 0;
    for (size_t k = 0; k < n && next < renderers_.size(); ++k)
      out[i].renderers.push_back(renderers_[next++]);
  }
  return out;
}

void LODGroup::SetLODs(const std::vector<LOD>& lods) {
  heights_.clear();
  counts_.clear();
  renderers_.clear();
  bool any = false;
  for (const LOD& lod : lods) {
    heights_.push_back(lod.screenRelativeTransitionHeight);
    counts_.push_back(static_cast<int>(lod.renderers.size()));
    for (auto& r : lod.renderers) {
      // Null entries are kept, because the counts address the list by position.
      renderers_.push_back(r);
      any |= static_cast<bool>(r);
    }
  }
  if (any) RecalculateBounds();
}

void LODGroup::RecalculateBounds() {
  Node* n = node();
  if (!n) return;
  bool first = true;
  Bounds world;
  for (auto& r : renderers_) {
    // Renderers without a mesh have no extent to measure.
    const auto* filter = r ? r->GetComponent<MeshFilter>() : nullptr;
    if (!filter || !filter->mesh) continue;
    const Bounds b = r->bounds();
    if (first)
      world = b;
    else
      world.Encapsulate(b);
    first = false;
  }
  // With nothing to measure, the earlier size and reference point stay.
  if (first) return;
  localReferencePoint = n->InverseTransformPoint(world.center);
  const Vec3 s = glm::abs(n->lossyScale());
  const float scale = std::max({s.x, s.y, s.z});
  const Vec3 dims = world.size();
  // Stored without the node's scale, which RelativeHeight multiplies back in: a world extent of 6
  // at scale 2 is kept as 3.
  size = scale > 0 ? std::max({dims.x, dims.y, dims.z}) / scale : 0;
}

float LODGroup::RelativeHeight(const Camera& camera) const {
  const Node* n = node();
  const Node* cn = camera.node();
  if (!n || !cn) return 0;
  const Vec3 s = glm::abs(n->lossyScale());
  const float worldSize = size * std::max({s.x, s.y, s.z});
  float viewHeight = 0;
  if (camera.orthographic) {
    viewHeight = 2.0f * camera.orthographicSize;
  } else {
    const float distance = glm::length(n->TransformPoint(localReferencePoint) - cn->position());
    viewHeight = 2.0f * distance * std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
  }
  // A size of 2 seen from distance 10 at 60 degrees fills 2 / 11.55 = 0.17 of the view. At
  // distance 0 the share is infinite instead of a division by zero.
  const float share = viewHeight > 0 ? worldSize / viewHeight : INFINITY;
  return share * QualitySettings::lodBias();
}

int LODGroup::CurrentLevel(const Camera& camera) const {
  const float h = RelativeHeight(camera);
  // The first match wins, so heights must fall from level to level: with {0.6, 0.3, 0.1}, a height
  // of 0.4 gives level 1 and 0.05 gives -1, for which CurrentRenderers returns nothing.
  for (size_t i = 0; i < heights_.size(); ++i)
    if (h >= heights_[i]) return static_cast<int>(i);
  return -1;
}

std::vector<MeshRenderer*> LODGroup::CurrentRenderers(const Camera& camera) const {
  std::vector<MeshRenderer*> out;
  const int level = CurrentLevel(camera);
  if (level < 0) return out;
  const std::vector<LOD> lods = GetLODs();
  for (auto& r : lods[static_cast<size_t>(level)].renderers)
    if (r) out.push_back(r.get());
  return out;
}

void LODGroup::Fields(FieldVisitor& v) {
  Visit(v, "localReferencePoint", localReferencePoint);
  Visit(v, "size", size);
  Visit(v, "lodHeights", heights_);
  Visit(v, "lodRendererCounts", counts_);
  Visit(v, "lodRenderers", renderers_);
}

}  // namespace kst
