/*
 * Checks how UiInputRouter shares pointer, finger and key events between the widgets and the
 * cameras. The tests hand events to the router, then look at the widgets, at the commands they
 * sent and at the snapshot taken from the input source. A press that lands on a widget or panel
 * must not show up in that snapshot, while one beside them must. Open dropdowns and focused text
 * fields come first: they take keys and presses that would otherwise go on to the cameras or the
 * engine.
 */
#include "platform/ui/UiInputRouter.h"

#include <gtest/gtest.h>

#include "platform/input/InputSource.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CommandSink.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kst {
namespace {

// Keeps its own copy of each command, because a string_view may point to text that is gone after
// the call.
struct RecordingSink : CommandSink {
  void Send(std::string_view command) override { commands.emplace_back(command); }
  std::vector<std::string> commands;
};

// An overlay canvas over an 800 × 600 screen; widgets are placed by their centre in pixels.
class UiInputRouterTest : public ::testing::Test {
 protected:
  // The sink is registered for the whole process, and the canvas is laid out before the tests
  // place widgets on it.
  UiInputRouterTest() {
    Screen::SetSize(800, 600);
    CommandSink::SetCurrent(&sink);
    Node* n = Node::Create("GUI");
    n->AddComponent<RectTransform>();
    canvas = n->AddComponent<Canvas>();
    n->GetComponent<RectTransform>()->ApplyLayout();
  }
  // The destructor body runs before the members are destroyed, so the global pointer is cleared
  // while the sink still exists.
  ~UiInputRouterTest() override { CommandSink::SetCurrent(nullptr); }

  template <class W>
  W* Make(const char* name, Vec2 centre, Vec2 size) {
    Node* n = Node::Create(name, canvas->node());
    auto* r = n->AddComponent<RectTransform>();
    r->SetSizeDelta(size);
    // Anchored positions count from the middle of the 800 × 600 canvas, so the pixel position
    // (100, 100) becomes (-300, -200).
    r->SetAnchoredPosition(centre - Vec2(400, 300));
    n->AddComponent<Image>();
    return n->AddComponent<W>();
  }
  void Press(Vec2 at) {
    // A mouse button event carries no position; the router uses the last pointer position, so the
    // move has to come first.
    router.Handle(PointerMoved{at});
    router.Handle(MouseButtonChanged{0, true});
  }
  void Release(Vec2 at) {
    router.Handle(PointerMoved{at});
    router.Handle(MouseButtonChanged{0, false});
  }
  void Click(Vec2 at) {
    Press(at);
    Release(at);
  }
  // The snapshot the cameras would get this frame.
  InputState Snapshot() { return source.NextFrame(); }

  Engine engine;
  RecordingSink sink;
  InputSource source;
  // Built from source, which must therefore stay declared above it: members are initialised in
  // order of declaration.
  UiInputRouter router{source};
  Canvas* canvas = nullptr;
};

TEST_F(UiInputRouterTest, AButtonClicksWhenReleasedOverItAndTheCamerasSeeNoPress) {
  auto* button = Make<Button>("Globe2K", {100, 100}, {80, 40});
  button->command = "EnterGlobe2K";
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Press({100, 100});
  EXPECT_TRUE(button->pressed());
  EXPECT_FALSE(Snapshot().GetMouseButton(0));
  // The release may be at another spot than the press as long as it is still over the button,
  // which reaches 40 sideways and 20 up and down from (100, 100).
  Release({110, 105});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sink.commands, std::vector<std::string>{"EnterGlobe2K"});
  // Released beside it: no click.
  Press({100, 100});
  // Letting go elsewhere cancels the click but must still clear the pressed state.
  Release({300, 300});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());
}

TEST_F(UiInputRouterTest, PressesBesideWidgetsReachTheCamerasAndPanelsBlockThem) {
  Press({600, 500});
  InputState s = Snapshot();
  EXPECT_TRUE(s.GetMouseButton(0));
  EXPECT_EQ(s.mousePosition(), Vec2(600, 500));
  Release({600, 500});
  Snapshot();
  // A plain image (a panel) swallows the press.
  Make<Button>("b", {100, 100}, {10, 10});
  Node* panel = Node::Create("Panel", canvas->node());
  // Left at its default position, the panel lies around the canvas centre and covers 250 to 550
  // across and 150 to 450 up, so the press at (400, 300) meets it.
  panel->AddComponent<RectTransform>()->SetSizeDelta({300, 300});
  panel->AddComponent<Image>();
  Press({400, 300});
  EXPECT_FALSE(Snapshot().GetMouseButton(0));
  Release({400, 300});
  // The pointer position gets there all the same.
  EXPECT_EQ(Snapshot().mousePosition(), Vec2(400, 300));
}

TEST_F(UiInputRouterTest, TogglesFlipAndSlidersFollowTheDragInWholeSteps) {
  auto* toggle = Make<Toggle>("Clouds", {100, 500}, {30, 30});
  Click({100, 500});
  EXPECT_TRUE(toggle->isOn());
  Click({100, 500});
  EXPECT_FALSE(toggle->isOn());

  auto* slider = Make<Slider>("Speed", {400, 100}, {200, 20});
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The slider runs from x = 300 to 500. 23 / 200 of a maximum of 10 is 1.15, which rounds to 1;
  // 146 / 200 gives 7.3 and so 7.
  Press({300 + 23, 100});  // 11.5 % of the way: 1
  EXPECT_EQ(slider->value(), 1);
  router.Handle(PointerMoved{{300 + 146, 95}});  // 73 %: 7
  EXPECT_EQ(slider->value(), 7);
  router.Handle(PointerMoved{{900, 100}});  // beyond the end: the maximum
  Release({900, 100});
  EXPECT_EQ(slider->value(), 10);
  // Release sends the position (900, 100) a second time, but the value stays 10, so the listener
  // hears about it once.
  EXPECT_EQ(seen, (std::vector<float>{1, 7, 10}));
  EXPECT_FALSE(Snapshot().GetMouseButton(0));
}

TEST_F(UiInputRouterTest, DropdownsOpenChooseAndCloseWhenPressedBeside) {
  auto* dropdown = Make<Dropdown>("Resolution", {400, 400}, {120, 30});
  dropdown->AddOptions({"2K", "4K", "8K"});
  std::vector<int> chosen;
  dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
  Click({400, 400});
  ASSERT_TRUE(dropdown->expanded());
  // The rows are as high as the box and hang below it, so the third is centred 3 × 30 under the
  // box's centre. Its index is 2.
  Click({400, 400 - 30 * 3});  // the third row
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(dropdown->value(), 2);
  // Opened again, a press beside the list only closes it, and nothing reaches the cameras.
  Click({400, 400});
  Click({700, 100});
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_FALSE(Snapshot().GetMouseButtonDown(0));
  // Escape closes an open list instead of reaching the engine.
  Click({400, 400});
  router.Handle(KeyChanged{Key::Escape, true});
  EXPECT_FALSE(dropdown->expanded());
  // The first Escape was used up by closing the list. The second finds nothing open and is
  // therefore kept for TakeEscape.
  EXPECT_FALSE(router.TakeEscape());
  router.Handle(KeyChanged{Key::Escape, true});
  EXPECT_TRUE(router.TakeEscape());
  // Closing the list by a press beside it or by Escape reports no choice, so the listener ran
  // once.
  EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST_F(UiInputRouterTest, InputFieldsTakeTypedTextAndKeepKeysFromTheCameras) {
  auto* field = Make<InputField>("Search", {400, 300}, {200, 30});
  field->command = "SearchPosition";
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  Click({400, 300});
  ASSERT_TRUE(router.wantsTextInput());
  router.HandleText("Pari");
  router.HandleText("sx");
  // The text was Parisx up to here, and Backspace takes off the last character.
  router.Handle(KeyChanged{Key::Backspace, true});
  // Characters arrive through HandleText alone, so a key event for W neither adds a letter nor
  // reaches the cameras during an edit.
  router.Handle(KeyChanged{Key::W, true});
  EXPECT_EQ(field->text(), "Paris");
  EXPECT_FALSE(Snapshot().GetKey(Key::W));
  router.Handle(KeyChanged{Key::W, false});
  // Return ends the edit, which calls the listener with the final text and sends the field's
  // command.
  router.Handle(KeyChanged{Key::Return, true});
  EXPECT_FALSE(router.wantsTextInput());
  EXPECT_EQ(ended, "Paris");
  EXPECT_EQ(sink.commands, std::vector<std::string>{"SearchPosition"});
  // Typing with no field focused goes nowhere; keys reach the cameras again.
  router.HandleText("zz");
  router.Handle(KeyChanged{Key::W, true});
  EXPECT_EQ(field->text(), "Paris");
  EXPECT_TRUE(Snapshot().GetKey(Key::W));
  // A press elsewhere ends an edit too.
  Click({400, 300});
  Click({700, 550});
  EXPECT_FALSE(field->isFocused());
}

// Each finger is followed by its own id from touch to release. Finger 0 belongs to the button and
// stays hidden, while finger 1 began beside the widgets and is the single touch the cameras get.
TEST_F(UiInputRouterTest, FingersWorkLikeThePointerOneEach) {
  auto* button = Make<Button>("Ok", {100, 100}, {80, 40});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  router.Handle(FingerChanged{0, FingerAction::Down, {100, 100}});
  router.Handle(FingerChanged{1, FingerAction::Down, {500, 500}});  // on the globe
  router.Handle(FingerChanged{1, FingerAction::Move, {520, 500}});
  router.Handle(FingerChanged{0, FingerAction::Up, {100, 100}});
  EXPECT_EQ(clicks, 1);
  const InputState s = Snapshot();
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).fingerId, 1);
}

// Queue only stores the events. Deliver hands them on in order, which matters because the press
// relies on the move before it.
TEST_F(UiInputRouterTest, QueuedEventsWaitForDelivery) {
  auto* toggle = Make<Toggle>("Lights", {100, 100}, {30, 30});
  router.Queue(PointerMoved{{100, 100}});
  router.Queue(MouseButtonChanged{0, true});
  router.Queue(MouseButtonChanged{0, false});
  EXPECT_FALSE(toggle->isOn());
  router.Deliver();
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(UiInputRouterTest, ControlVPastesTheClipboardIntoTheFocusedField) {
  auto* lines = Make<InputField>("Lines", {400, 300}, {200, 90});
  lines->lineType = InputField::LineType::MultiLineNewline;
  auto* address = Make<InputField>("Address", {400, 100}, {200, 30});
  std::string clipboard = "1;2;A;;;TYPE_CITY\r\n3;4;B;;;TYPE_SIGN\n";
  // The router gets a function, not a text, and this one refers to the local variable. The
  // clipboard is thus read at the moment of pasting, and the new text assigned further down is the
  // one that arrives.
  router.SetClipboard([&] { return clipboard; });

  Click({400, 300});
  router.HandleText("x");
  router.Handle(KeyChanged{Key::V, true});  // no Control held: a plain V goes nowhere
  router.Handle(KeyChanged{Key::V, false});
  router.Handle(KeyChanged{Key::LeftControl, true});
  router.Handle(KeyChanged{Key::V, true});
  router.Handle(KeyChanged{Key::V, false});
  router.Handle(KeyChanged{Key::LeftControl, false});
  router.Handle(KeyChanged{Key::V, true});  // Control let go: no second paste
  // The multi-line field keeps every line break of the pasted text, and stays in the edit.
  EXPECT_EQ(lines->text(), "x" + clipboard);
  EXPECT_TRUE(router.wantsTextInput());
  EXPECT_FALSE(Snapshot().GetKey(Key::LeftControl));

  // A single-line field takes the first line and ends its edit there.
  Click({400, 100});
  // Either Control key works for pasting. The line break after the first line acts like Return
  // here, so the rest is dropped and the field loses the focus.
  router.Handle(KeyChanged{Key::RightControl, true});
  clipboard = "http://127.0.0.1/markers.txt\nsecond line";
  router.Handle(KeyChanged{Key::V, true});
  EXPECT_EQ(address->text(), "http://127.0.0.1/markers.txt");
  EXPECT_FALSE(router.wantsTextInput());
}

}  // namespace
}  // namespace kst
