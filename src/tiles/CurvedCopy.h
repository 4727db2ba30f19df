#pragma once

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace kst {

// On the "Curved_" node of a detailed tile model: the model's copy bent onto the sphere. While
// the copy exists the region's coarse curved tile under it is not drawn (the two would cut
// through each other); when the copy goes with its model the coarse tile shows again.
//
// Each view draws its own terrain only: the flat view the model, the curved view its copy.
class CurvedCopy final : public Component {
  KST_COMPONENT(CurvedCopy)
 public:
  // The coarse curved tile that this copy stands in for (none when the region has none).
  Ref<MeshRenderer> coveredTile;

  // Hides the covered tile (and keeps it to show again).
  void Cover(MeshRenderer* tile);
  void OnDestroy() override;

  // Shows the model's own renderers in the flat view and its curved copy in the curved view.
  static void ShowForView(Node* model, bool curved);

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
