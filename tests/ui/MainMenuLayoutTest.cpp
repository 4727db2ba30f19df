// The main menu's layout on the desktop's landscape screens: the title, the buttons of the symbol
// line and the main-menu panel do not cover one another, and the panel's widgets stay inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// Loads the main scene once, lays it out at three 16:9 screen sizes and compares the widgets'
// rectangles in screen pixels. BoxOf turns a node into a named rectangle and ShownChildren gathers
// those of a node's visible children. The test then holds these boxes against the screen, against
// one another and against the panel. For each size the screen is set first and a frame stepped
// next, because the boxes are only worth reading after that layout.
struct Box {
  std::string name;
  float left, bottom, right, top;  // screen pixels

  // Strict comparisons let boxes share an edge: a box ending at x = 100 does not overlap one that
  // starts at 100.
  bool Overlaps(const Box& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  bool Inside(const Box& o) const {
    return left >= o.left && right <= o.right && bottom >= o.bottom && top <= o.top;
  }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << b.name << " [" << b.left << ", " << b.bottom << " – " << b.right << ", " << b.top
             << "]";
}

// The node must have a RectTransform. Corners 0 and 2 are the lower left and upper right, which
// describe the whole box only while the widget is not rotated.
Box BoxOf(Node& node) {
  const auto corners = node.GetComponent<RectTransform>()->GetWorldCorners();
  return {node.name(), corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

// The active children of a node that have a layout rectangle.
std::vector<Box> ShownChildren(Node& parent) {
  std::vector<Box> boxes;
  for (size_t i = 0; i < parent.childCount(); ++i) {
    Node* child = parent.child(i);
    if (child->activeSelf() && child->GetComponent<RectTransform>()) boxes.push_back(BoxOf(*child));
  }
  return boxes;
}

struct ScreenCase {
  int width, height;
};

constexpr ScreenCase kScreens[] = {{1280, 720}, {960, 540}, {1920, 1080}};

TEST(MainMenuLayout, TitleSymbolsAndPanelStayApartAndThePanelHoldsItsWidgets) {
  MainScene scene;
  scene.Load();
  for (const ScreenCase& s : kScreens) {
    Screen::SetSize(s.width, s.height);
    scene.environment().SetScreenSize(s.width, s.height);
    Environment::SetCurrent(scene.environment());
    scene.Step();
    GUIControl& gc = *ApplicationData::GetADO()->GetComponent<GUIControl>();
    ASSERT_TRUE(gc.UI_AppVersionTitle && gc.UISymbolLine && gc.UI_PanelMainMenu &&
                gc.MainMenuRectTransform);
    const Box panel = BoxOf(*gc.UI_PanelMainMenu->node());
    std::vector<Box> apart = ShownChildren(*gc.UISymbolLine);
    // A minimum count keeps the pairwise checks from passing on an empty symbol line.
    ASSERT_GE(apart.size(), 4u);
    apart.push_back(BoxOf(*gc.UI_AppVersionTitle));
    apart.push_back(panel);
    const Box screen{"the screen", 0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    for (size_t i = 0; i < apart.size(); ++i) {
      EXPECT_TRUE(apart[i].Inside(screen)) << s.width << "×" << s.height << ": " << apart[i];
      for (size_t j = i + 1; j < apart.size(); ++j)
        EXPECT_FALSE(apart[i].Overlaps(apart[j]))
            << s.width << "×" << s.height << ": " << apart[i] << " and " << apart[j];
    }
    // The menu's content: heading, buttons, the tab strip and each of its tabs.
    std::vector<Box> inside = ShownChildren(*gc.MainMenuRectTransform->node());
    // ShownChildren looks one level deep, so the tabs inside the strip have to be added here.
    for (size_t i = 0; i < gc.MainMenuRectTransform->node()->childCount(); ++i) {
      Node* child = gc.MainMenuRectTransform->node()->child(i);
      if (child->name() == "SlideViewMainMenu") {
        const std::vector<Box> tabs = ShownChildren(*child);
        EXPECT_EQ(tabs.size(), 6u);
        inside.insert(inside.end(), tabs.begin(), tabs.end());
      }
    }
    ASSERT_GE(inside.size(), 4u);
    for (const Box& b : inside)
      EXPECT_TRUE(b.Inside(panel)) << s.width << "×" << s.height << ": " << b << " in " << panel;
  }
  // The screen size is static state, so tests that run later would otherwise inherit 1920 × 1080.
  Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace kst::test
