#pragma once

#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace kst {

class Camera;

// One level of detail: the renderers it shows, and the smallest share of the view's height
// (0–1) that the group may cover for this level to be chosen.
struct LOD {
  float screenRelativeTransitionHeight = 0;
  std::vector<Ref<MeshRenderer>> renderers;
};

// Levels of detail for the renderers below a node, finest first. The group measures how much of
// a camera's view height it covers: its world size (`size` in local units times the node's
// largest scale) over the view's height at the distance of its reference point (perspective) or
// over the orthographic view height, times QualitySettings::lodBias(). The current level is the
// first whose transition height that share reaches; below the last one the group is culled.
// A renderer of the group is drawn only while its level is the current one.
class LODGroup final : public Component {
  KST_COMPONENT(LODGroup)
 public:
  Vec3 localReferencePoint{0};
  float size = 1;

  int lodCount() const { return static_cast<int>(heights_.size()); }
  std::vector<LOD> GetLODs() const;
  // Also fits the bounds to the renderers when any of them exists.
  void SetLODs(const std::vector<LOD>& lods);
  // Reference point and size from the world bounds of the group's renderers that have a mesh
  // (unchanged when none has).
  void RecalculateBounds();

  // The biased share of the camera's view height the group covers.
  float RelativeHeight(const Camera& camera) const;
  // Index of the level to draw for `camera`, or −1 when the group is culled.
  int CurrentLevel(const Camera& camera) const;
  std::vector<MeshRenderer*> CurrentRenderers(const Camera& camera) const;

  void Fields(FieldVisitor& v) override;

 private:
  // Flat storage, as the scene files hold it: level i has counts_[i] renderers, following those
  // of the levels before it in renderers_.
  std::vector<float> heights_;
  std::vector<int> counts_;
  std::vector<Ref<MeshRenderer>> renderers_;
};

}  // namespace kst
