#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/NodeTemplate.h"

namespace kst {

// The elevation scale beside the terrain's colour ramp in a flat region view: a tick line every
// m_LegendHeightSteps metres from the range's first multiple of the step, each labelled in whole
// metres ("2000 m"), placed in proportion to the legend's own height. Built when the legend first
// becomes active and again whenever `update` is set.
class HeightGradientLegend final : public Component {
  KST_COMPONENT(HeightGradientLegend)
 public:
  std::shared_ptr<NodeTemplate> LineTemplate;  // a rectangle with a text label below it
  Ref<Node> LineListGroup;                     // parent of the lines
  float m_HeightMin = 0;                       // metres at the bottom edge
  float m_HeightMax = 0;                       // metres at the top edge
  int m_LegendHeightSteps = 1000;              // metres between lines
  float m_HeightInScene = 0;                   // m_HeightMax − m_HeightMin
  bool update = false;                         // a rebuild is asked for

  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Build();

  float m_PixelHeightUIElement = 0;
};

}  // namespace kst
