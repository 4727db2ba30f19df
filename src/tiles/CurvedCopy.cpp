/*
 * Decides which drawing of a tile is seen by toggling renderers and nodes: Cover hides the coarse
 * tile, OnDestroy enables it again, and ShowForView picks between the model's own renderers and
 * its copy.
 */
#include "tiles/CurvedCopy.h"

#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Node.h"

namespace kst {

void CurvedCopy::Cover(MeshRenderer* tile) {
  coveredTile = tile;
  if (tile) tile->SetEnabled(false);
}

void CurvedCopy::OnDestroy() {
  if (coveredTile) coveredTile->SetEnabled(true);
}

void CurvedCopy::ShowForView(Node* model, bool curved) {
  if (!model) return;
  for (const auto& child : model->children())
    if (child->GetComponent<CurvedCopy>()) child->SetActive(curved);
  // Renderers under a CurvedCopy are left out, since their node's active state, set above, already
  // decides whether they show.
  for (MeshRenderer* renderer : model->GetComponentsInChildren<MeshRenderer>(true))
    if (!renderer->node()->GetComponentInParent<CurvedCopy>()) renderer->SetEnabled(!curved);
}

void CurvedCopy::Fields(FieldVisitor& v) {
  Visit(v, "coveredTile", coveredTile);
}

}  // namespace kst
