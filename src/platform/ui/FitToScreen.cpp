/*
 * Refits the widget on each Update, through its scale or, with resize set, through its height
 * alone.
 */
#include "platform/ui/FitToScreen.h"

#include <algorithm>

#include "platform/render/Screen.h"
#include "platform/scene/Node.h"
#include "platform/ui/RectTransform.h"

namespace kst {

void FitToScreen::Update() {
  if (resize) {
    Resize();
    return;
  }
  const auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  const Rect r = rect->rect();
  // Starting at 1 means the widget is never enlarged, and the tighter direction wins: height 1000
  // with room for 600 gives 0.6. Zero sizes are skipped to avoid dividing by them.
  float scale = 1;
  if (r.height > 0)
    scale = std::min(scale, (static_cast<float>(Screen::height()) - marginY) / r.height);
  if (r.width > 0)
    scale = std::min(scale, (static_cast<float>(Screen::width()) - marginX) / r.width);
  scale = std::max(scale, minScale);
  if (node()->localScale().x != scale) node()->SetLocalScale(Vec3(scale, scale, 1));
}

void FitToScreen::Resize() {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  const Vec2 size = rect->sizeDelta();
  // Taken before the height is first changed here; a later reading could be an already reduced
  // one.
  if (fullHeight_ < 0) fullHeight_ = size.y;
  const float room = static_cast<float>(Screen::height()) - marginY;
  // With a full height of 800 and minScale 0.5, room for 300 still gives 400.
  const float height = std::min(fullHeight_, std::max(room, fullHeight_ * minScale));
  if (size.y != height) rect->SetSizeDelta({size.x, height});
}

void FitToScreen::Fields(FieldVisitor& v) {
  Visit(v, "marginX", marginX);
  Visit(v, "marginY", marginY);
  Visit(v, "minScale", minScale);
  Visit(v, "resize", resize);
}

}  // namespace kst
