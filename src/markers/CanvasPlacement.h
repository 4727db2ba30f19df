#pragma once

#include "platform/math/EngineMath.h"
#include "platform/scene/Node.h"
#include "platform/ui/RectTransform.h"

namespace kst {

// Moves a label canvas within its marker. The canvas's layout rectangle holds its x and y as the
// anchored position and writes them back at every layout, so they are set there too (a canvas
// that has not been laid out yet would otherwise lose the move).
inline void SetCanvasLocalPosition(Node& canvas, const Vec3& p) {
  canvas.SetLocalPosition(p);
  if (auto* rect = canvas.GetComponent<RectTransform>()) rect->SetAnchoredPosition({p.x, p.y});
}

}  // namespace kst
