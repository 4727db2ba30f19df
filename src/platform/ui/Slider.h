#pragma once

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kst {

// A value between minValue and maxValue, picked by dragging a handle. Every value the slider
// takes is clamped to the range and, with wholeNumbers, then rounded to a whole number (halves
// to the even neighbour). Setting the value announces it (command, then onValueChanged) exactly
// when the resulting value differs from the old one; so do range changes that move the value.
//
// The slider keeps its fill and handle rectangles in step: along its direction the fill's
// anchors span from the start to the value's fraction, and the handle's anchors sit there.
class Slider final : public Selectable {
  KST_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Signal<float> onValueChanged;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value's fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void ShowValue();

  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
  float value_ = 0;
};

}  // namespace kst
