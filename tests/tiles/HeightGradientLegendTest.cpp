// The height legend of the real interface: its tick lines for a range and a step, rebuilt when
// asked, with labels in whole metres placed in proportion to the legend's height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scenefile/ScenePath.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "tiles/HeightGradientLegend.h"

namespace kst::test {
namespace {

constexpr const char* kDisplay = "Root/CanvasInGameMenu/UI_InGameMenu/HeightGradientDisplay";

struct LegendCase {
  const char* name;
  float min, max;
  int step;
  std::vector<std::string> labels;
  float firstLineShare;  // of the legend's height above its bottom edge, for the first line
};

const LegendCase kCases[] = {
    {"0 to 9000 by 1000",
     0,
     9000,
     1000,
     {"0 m", "1000 m", "2000 m", "3000 m", "4000 m", "5000 m", "6000 m", "7000 m", "8000 m"},
     0},
    {"-500 to 4500 by 1000",
     -500,
     4500,
     1000,
     {"0 m", "1000 m", "2000 m", "3000 m", "4000 m"},
     0.1f},
    {"step larger than the range", 0, 900, 1000, {}, 0},
};

class HeightLegend : public ::testing::TestWithParam<LegendCase> {};

TEST_P(HeightLegend, DrawsOneLabelledLinePerStepFromTheFirstMultiple) {
  const LegendCase& c = GetParam();
  MainScene scene;
  ASSERT_TRUE(scene.LoadAndStartUp());
  Node* display = ScenePath::FindInScenes(Engine::Get(), kDisplay);
  ASSERT_NE(display, nullptr);
  auto* legend = display->GetComponentInChildren<HeightGradientLegend>(true);
  ASSERT_NE(legend, nullptr);
  display->parent()->SetActive(true);
  display->SetActive(true);
  scene.Step();
  legend->m_HeightMin = c.min;
  legend->m_HeightMax = c.max;
  legend->m_LegendHeightSteps = c.step;
  legend->update = true;
  scene.Step(2);  // the old lines go at the end of the rebuild's frame
  std::vector<std::string> labels;
  for (const auto& line : legend->LineListGroup->children()) {
    const Text* text = line->GetComponentInChildren<Text>(true);
    ASSERT_NE(text, nullptr);
    labels.push_back(text->text);
    EXPECT_EQ(line->name(), "TEST" + text->text.substr(0, text->text.size() - 2));
  }
  EXPECT_EQ(labels, c.labels);
  if (labels.empty()) return;
  const float height = display->GetComponent<RectTransform>()->rect().height;
  // The line (1 pixel high) stands its inset above the bottom edge; local positions are from the
  // middle of the legend.
  const float inset = legend->LineListGroup->child(0)->localPosition().y + height / 2 - 0.5f;
  EXPECT_NEAR(inset, c.firstLineShare * height, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeightLegend, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
}  // namespace kst::test
