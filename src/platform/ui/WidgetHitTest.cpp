/*
 * Collects the graphics under a screen point from each active root canvas, then sorts them so that
 * the top-most comes first. TopSelectable looks only at that first hit, which is how a plain
 * graphic in front blocks a widget behind it.
 */
#include "platform/ui/WidgetHitTest.h"

#include <algorithm>
#include <tuple>

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kst {
namespace {

struct Candidate {
  WidgetHit hit;
  bool overlay;
  int sortingOrder;
  float distance;
  int drawIndex;
};

// Climbs from the graphic towards the canvas, passing over disabled selectables. The canvas node
// itself is still searched before the climb stops.
Selectable* SelectableFor(Node* n, const Node* canvasNode) {
  for (; n; n = n->parent()) {
    for (auto* s : n->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
    if (n == canvasNode) break;
  }
  return nullptr;
}

}  // namespace

std::vector<WidgetHit> WidgetHitTest::RaycastAll(const Vec2& screenPoint) {
  std::vector<Candidate> found;
  for (Canvas* canvas : Engine::Get().FindObjectsOfType<Canvas>()) {
    if (!canvas->isRootCanvas() || !canvas->isActiveAndEnabled()) continue;
    Camera* camera = canvas->eventCamera();
    const bool overlay = camera == nullptr;
    if (overlay && canvas->renderMode == Canvas::RenderMode::WorldSpace) continue;  // no camera
    int index = 0;
    for (Graphic* g : canvas->node()->GetComponentsInChildren<Graphic>()) {
      // Counted before the filters, so the index follows hierarchy order whatever is skipped.
      ++index;
      RectTransform* rt = g->rectTransform();
      if (!g->raycastTarget || !g->isActiveAndEnabled() || !rt) continue;
      Vec2 local;
      if (!RectTransform::ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local) ||
          !rt->rect().Contains(local))
        continue;
      // Stays 0 without a camera; otherwise it is the straight distance from the camera to the hit
      // point in world space.
      float distance = 0;
      if (camera)
        distance =
            glm::length(g->node()->TransformPoint(Vec3(local, 0)) - camera->node()->position());
      found.push_back({{g, SelectableFor(g->node(), canvas->node()), canvas, local},
                       overlay,
                       canvas->sortingOrder,
                       distance,
                       index});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    // Smaller tuples come first, so keys where larger wins are negated: sorting orders 5 and 2
    // become -5 and -2, which puts 5 in front. Overlays give false, which sorts before true.
    return std::make_tuple(!a.overlay, -a.sortingOrder, a.distance, -a.drawIndex) <
           std::make_tuple(!b.overlay, -b.sortingOrder, b.distance, -b.drawIndex);
  });
  std::vector<WidgetHit> out;
  out.reserve(found.size());
  for (auto& c : found) out.push_back(c.hit);
  return out;
}

Selectable* WidgetHitTest::TopSelectable(const Vec2& screenPoint) {
  const auto hits = RaycastAll(screenPoint);
  if (hits.empty() || !hits.front().selectable) return nullptr;
  return hits.front().selectable->IsInteractable() ? hits.front().selectable : nullptr;
}

}  // namespace kst
