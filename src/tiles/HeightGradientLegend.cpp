/*
 * Fills a legend with labelled tick lines placed in proportion to their height in metres. Start
 * builds them once; Update then compares the rectangle's present height with the one the last
 * Build stored, and on a change or a set flag destroys the old lines and builds again. Build
 * stores that height before it checks for a template and parent, so a legend lacking either does
 * not rebuild each frame.
 */
#include "tiles/HeightGradientLegend.h"

#include <string>

#include "platform/scene/Engine.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tiles/HeightLegendLines.h"

namespace kst {
namespace {

constexpr float kLineX = -30;
constexpr float kLineWidth = 60;
// The least distance between two lines: a label's height, so that no two labels overlap.
constexpr float kLabelSpacing = 18;

}  // namespace

void HeightGradientLegend::Start() {
  Build();
}

void HeightGradientLegend::Update() {
  // Rebuilt when asked, and when the legend got taller or lower (on a low screen).
  const auto* own = node()->GetComponent<RectTransform>();
  const bool resized = own && own->rect().height != m_PixelHeightUIElement;
  if (!update && !resized) return;
  if (LineListGroup)
    for (const auto& child : LineListGroup->children()) Engine::Get().Destroy(child.get());
  update = false;
  Build();
}

void HeightGradientLegend::Build() {
  const auto* own = node()->GetComponent<RectTransform>();
  m_PixelHeightUIElement = own ? own->rect().height : 0;
  m_HeightInScene = m_HeightMax - m_HeightMin;
  if (!LineTemplate || !LineListGroup) return;
  // On a low legend the step doubles until the labels no longer overlap.
  int step = m_LegendHeightSteps;
  const float pixelsPerMetre =
      m_HeightInScene > 0 ? m_PixelHeightUIElement / m_HeightInScene : 0.0f;
  // Doubles a local copy, so a taller legend later returns to the finer step. With 100 pixels for
  // 2000 m a step of 200 gives 10 pixels and 400 gives 20, which is enough. The bound by the range
  // ends the loop where pixelsPerMetre is 0.
  while (step > 0 && static_cast<float>(step) * pixelsPerMetre < kLabelSpacing &&
         step < m_HeightInScene)
    step *= 2;
  for (const HeightLegendLine& line :
       HeightLegendLines(m_HeightMin, m_HeightMax, step, m_PixelHeightUIElement)) {
    Node* tick = LineTemplate->Instantiate(LineListGroup.get());
    tick->SetLocalScale(Vec3(1));
    tick->SetLocalPosition(Vec3(kLineX, line.y, 0));
    if (auto* rect = tick->GetComponent<RectTransform>()) {
      // The bottom inset repeats line.y and makes the tick one pixel high.
      rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, line.y, 1);
      rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 0, kLineWidth);
    }
    const std::string metres = std::to_string(line.metres);
    tick->SetName("TEST" + metres);
    if (Text* label = tick->GetComponentInChildren<Text>(true)) label->text = metres + " m";
  }
}

void HeightGradientLegend::Fields(FieldVisitor& v) {
  Visit(v, "LineTemplate", LineTemplate);
  Visit(v, "LineListGroup", LineListGroup);
  Visit(v, "m_HeightMin", m_HeightMin);
  Visit(v, "m_HeightMax", m_HeightMax);
  Visit(v, "m_LegendHeightSteps", m_LegendHeightSteps);
  Visit(v, "m_HeightInScene", m_HeightInScene);
  Visit(v, "update", update);
  Visit(v, "m_PixelHeightUIElement", m_PixelHeightUIElement);
}

}  // namespace kst
