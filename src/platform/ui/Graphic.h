#pragma once

#include <memory>

#include "platform/math/EngineMath.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace kst {

class Canvas;
class RectTransform;

// Base of the widgets that draw something in their node's rectangle (texts, images). A graphic
// with raycastTarget set catches pointer input where it is drawn, for itself or the widget
// above it (see WidgetHitTest).
class Graphic : public Component {
 public:
  // References typed Graphic accept texts and images alike.
  static constexpr const char* kTypeName = "Graphic";

  Vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;
  std::shared_ptr<Material> material;  // null: the renderer's default for the kind of graphic

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
