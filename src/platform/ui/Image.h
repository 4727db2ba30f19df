#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace kst {

// A picture (sprite) stretched over the node's rectangle and tinted by color; without a sprite
// the rectangle is filled with color. A filled image shows only the part fillAmount (0–1) of
// itself, cut by fillMethod starting from fillOrigin.
class Image final : public Graphic {
  KST_COMPONENT(Image)
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  std::shared_ptr<Texture> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top,
  // 3 left.
  int fillOrigin = 0;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0–1

  void Fields(FieldVisitor& v) override;

 private:
  float fillAmount_ = 1;
};

}  // namespace kst
