/*
 * Checks that a frame snapshot notices visible changes to the user interface and gathers the right
 * things in the right order. The fixture builds a camera and a canvas, and the tests hang widgets
 * below that canvas. One test applies a chain of changes and compares the signatures of freshly
 * collected snapshots after each; the other looks directly into the collected canvases, graphics
 * and cameras.
 */
#include "app/render/FrameSnapshot.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kst {
namespace {

class FrameSnapshotTest : public ::testing::Test {
 protected:
  FrameSnapshotTest() {
    // Set anew for each test because the size is global and one test below leaves it at 480 by
    // 640.
    Screen::SetSize(640, 480);
    Node* cam = Node::Create("Camera");
    cam->AddComponent<Camera>();
    Node* gui = Node::Create("GUI");
    gui->AddComponent<RectTransform>();
    gui->AddComponent<Canvas>();
    gui->GetComponent<RectTransform>()->ApplyLayout();
    canvas = gui;
  }
  // Without a parent the widget goes directly under the fixture's canvas; toggles, fields and
  // popups pass their own node.
  Node* Widget(const char* name, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent ? parent : canvas);
    n->AddComponent<RectTransform>()->SetSizeDelta({100, 30});
    return n;
  }
  uint64_t Signature() {
    FrameSnapshot s;
    s.Collect(Screen::width(), Screen::height());
    return s.Signature();
  }

  Engine engine;
  Node* canvas = nullptr;
};

TEST_F(FrameSnapshotTest, EveryVisibleWidgetChangeChangesTheSignatureAndNothingElseDoes) {
  Text* label = Widget("Label")->AddComponent<Text>();
  label->text = "Tokyo";
  Node* toggleNode = Widget("Toggle");
  auto* toggle = toggleNode->AddComponent<Toggle>();
  auto* check = Widget("Check", toggleNode)->AddComponent<Image>();
  toggle->graphic = check;
  engine.Step(0.033f);  // the toggle shows its state on Start
  auto* dropdown = Widget("Dropdown")->AddComponent<Dropdown>();
  dropdown->AddOptions({"DE", "EN"});
  Node* fieldNode = Widget("Field");
  auto* field = fieldNode->AddComponent<InputField>();
  Text* fieldText = Widget("Text", fieldNode)->AddComponent<Text>();
  field->textComponent = fieldText;

  // The changes add up in this order and are not undone: the choice is made while the list is
  // open, and the text is typed after the field gets focus. Switching the canvas off comes near
  // the end because the widget changes before it need to be visible.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"text", [&] { label->text = "Kyoto"; }},
      {"bold", [&] { label->fontStyle = FontStyle::Bold; }},
      {"colour",
       [&] {
         label->color = {1, 0, 0, 1};
       }},
      {"best fit", [&] { label->resizeTextForBestFit = true; }},
      {"shadow", [&] { label->node()->AddComponent<Shadow>(); }},
      {"toggle", [&] { toggle->SetIsOn(true); }},
      {"list open", [&] { dropdown->Show(); }},
      {"list choice", [&] { dropdown->SetValue(1); }},
      {"field focus", [&] { field->ActivateInputField(); }},
      {"typed text", [&] { field->AppendText("x"); }},
      {"label moved",
       [&] {
         label->GetComponent<RectTransform>()->SetAnchoredPosition({5, 0});
       }},
      {"canvas switched off", [&] { canvas->GetComponent<Canvas>()->SetEnabled(false); }},
      {"screen", [&] { Screen::SetSize(480, 640); }},
  };
  uint64_t before = Signature();
  EXPECT_EQ(Signature(), before);
  for (const auto& [what, change] : changes) {
    change();
    const uint64_t after = Signature();
    EXPECT_NE(after, before) << what;
    EXPECT_EQ(Signature(), after) << what;
    // Moves the baseline on, so each change is compared with the state just before it and not with
    // the initial one.
    before = after;
  }
  // Frames of logic that leave everything as it was.
  engine.Step(0.033f);
  engine.Step(0.033f);
  EXPECT_EQ(Signature(), before);
}

TEST_F(FrameSnapshotTest, CollectsWhatIsActiveInCanvasOrder) {
  Text* shown = Widget("Shown")->AddComponent<Text>();
  Node* hidden = Widget("Hidden");
  hidden->AddComponent<Text>();
  hidden->SetActive(false);
  Node* popup = Node::Create("Popup");
  popup->AddComponent<RectTransform>();
  auto* popupCanvas = popup->AddComponent<Canvas>();
  // The popup is created after the main canvas, so only its lower order can put it first.
  popupCanvas->sortingOrder = -1;
  Image* back = Widget("Back", popup)->AddComponent<Image>();
  FrameSnapshot s;
  s.Collect(640, 480);
  // An ASSERT, since the lines below index into the list and must not run if it is too short.
  ASSERT_EQ(s.canvases.size(), 2u);
  EXPECT_EQ(s.canvases[0].canvas, popupCanvas);  // lower order first
  ASSERT_EQ(s.canvases[0].graphics.size(), 1u);
  EXPECT_EQ(s.canvases[0].graphics[0].graphic, back);
  // Two texts sit under this canvas, but the one on the inactive node must be left out.
  ASSERT_EQ(s.canvases[1].graphics.size(), 1u);
  EXPECT_EQ(s.canvases[1].graphics[0].text, shown);
  EXPECT_EQ(s.cameras.size(), 1u);
}

}  // namespace
}  // namespace kst
