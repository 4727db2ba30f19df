/*
 * Keeps a number inside its range and mirrors it into the anchors of the fill and handle
 * rectangles. Value changes made through the setters pass through Set, which constrains, stores,
 * redraws and then announces. Loading in Fields bypasses Set, so Start does the first drawing.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace kst {

float Slider::Constrain(float v) const {
  // std::clamp needs its lower bound first, so the limits are sorted here; a range with min above
  // max still works.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  // nearbyint rounds in the default mode: to the nearest, halves to even.
  return whole_ ? std::nearbyint(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  // Compared after constraining: with range 0 to 1 and value 1, setting 5 gives 1 again and
  // announces nothing.
  if (v == value_) return;
  value_ = v;
  ShowValue();
  if (notify && SendCommand()) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (v == min_) return;
  min_ = v;
  ShowValue();  // the fraction changes even when the value stays
  // Raising the minimum from 0 to 5 with value 3 moves the value to 5 and announces it.
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  if (v == max_) return;
  max_ = v;
  ShowValue();  // the fraction changes even when the value stays
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  if (whole == whole_) return;
  whole_ = whole;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  if (Approximately(min_, max_)) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) {
  SetValue(LerpUnclamped(min_, max_, Clamp01(t)));
}

void Slider::ShowValue() {
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  const float t = normalizedValue();
  if (fillRect) {
    Vec2 lo = fillRect->anchorMin();
    Vec2 hi = fillRect->anchorMax();
    // Reversed with t = 0.25, the fill spans 0.75 to 1 and the handle sits at 0.75.
    lo[axis] = reversed ? 1.0f - t : 0.0f;
    hi[axis] = reversed ? 1.0f : t;
    fillRect->SetAnchorMin(lo);
    fillRect->SetAnchorMax(hi);
  }
  if (handleRect) {
    Vec2 lo = handleRect->anchorMin();
    Vec2 hi = handleRect->anchorMax();
    lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
    handleRect->SetAnchorMin(lo);
    handleRect->SetAnchorMax(hi);
  }
}

void Slider::Start() {
  ShowValue();
}

void Slider::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  Visit(v, "minValue", min_);
  Visit(v, "maxValue", max_);
  Visit(v, "wholeNumbers", whole_);
  Visit(v, "value", value_);
  Visit(v, "direction", direction);
  Visit(v, "fillRect", fillRect);
  Visit(v, "handleRect", handleRect);
  // Must come after the visits above, since it depends on both limits and the whole-number flag.
  value_ = Constrain(value_);  // values from a file are kept within the range
}

}  // namespace kst
