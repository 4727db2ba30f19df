// Whether the pointer is over an interface panel, in the real main scene.
#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "platform/ui/RectTransform.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// The screen point at the middle of a widget (overlay canvases: world space is screen pixels).
Vec2 Middle(Node& widget) {
  const auto corners = widget.GetComponent<RectTransform>()->GetWorldCorners();
  return Vec2(corners[0] + corners[2]) * 0.5f;
}

class PointerOverPanelTest : public ::testing::Test {
 protected:
  PointerOverPanelTest() {
    scene.Load();
    scene.Step();
    ado = ApplicationData::GetADO();
    gc = ado->gc.get();
  }
  MainScene scene;
  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;
};

struct PanelCase {
  const char* name;
  Ref<Node> GUIControl::*panel;
};

class OpenPanel : public PointerOverPanelTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(OpenPanel, CountsAsInterfaceWhileOpenAndNotTheFrameAfterItCloses) {
  Node& panel = *(gc->*GetParam().panel);
  EXPECT_FALSE(panel.activeSelf());
  panel.SetActive(true);
  scene.PointAt(Middle(panel));
  scene.Step();
  EXPECT_TRUE(ado->onGUI);
  scene.Step();
  EXPECT_TRUE(ado->onGUI) << "recomputed every frame";

  panel.SetActive(false);
  scene.Step();
  EXPECT_FALSE(ado->onGUI);
}

TEST_P(OpenPanel, OutsideThePanelIsNotInterface) {
  Node& panel = *(gc->*GetParam().panel);
  panel.SetActive(true);
  const auto corners = panel.GetComponent<RectTransform>()->GetWorldCorners();
  // Just beyond the upper-right corner (upper edges do not belong to the rectangle).
  scene.PointAt(Vec2(corners[2]));
  scene.Step();
  EXPECT_FALSE(ado->onGUI);
  scene.PointAt(Vec2(corners[2]) - Vec2(1, 1));
  scene.Step();
  EXPECT_TRUE(ado->onGUI);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, OpenPanel,
    ::testing::Values(PanelCase{"MenuOptions", &GUIControl::MenuOptions},
                      PanelCase{"MenuOptionsTiles", &GUIControl::MenuOptionsTiles},
                      PanelCase{"PanelInGameTutorial", &GUIControl::PanelInGameTutorial},
                      PanelCase{"PanelInGameTutorial2", &GUIControl::PanelInGameTutorial2}),
    test::CaseName());

TEST_F(PointerOverPanelTest, AClosedPanelIsNotInterface) {
  scene.PointAt(Middle(*gc->MenuOptions));
  scene.Step();
  EXPECT_FALSE(ado->onGUI);
  // Nor is a panel open below a closed canvas.
  gc->MenuOptions->SetActive(true);
  gc->MenuOptions->parent()->SetActive(false);
  scene.Step();
  EXPECT_FALSE(ado->onGUI);
}

TEST_F(PointerOverPanelTest, TheWholeScreenIsInterfaceWhileThePositionPanelIsOpen) {
  gc->InputPositionPanel->SetActive(true);
  for (const Vec2& point : {Vec2(0, 0), Vec2(1279, 719), Vec2(20, 700)}) {
    scene.PointAt(point);
    scene.Step();
    EXPECT_TRUE(ado->onGUI) << point.x << ", " << point.y;
  }
  gc->InputPositionPanel->SetActive(false);
  scene.Step();
  EXPECT_FALSE(ado->onGUI);
}

}  // namespace
}  // namespace kst::test
