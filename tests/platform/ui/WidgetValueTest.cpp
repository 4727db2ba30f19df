/*
 * Drives the value widgets through their setters, clicks and text input, and checks what each
 * change announces. A change can be seen in three places: the widget's value, its listeners and
 * the command that reaches the current sink. The fixture installs a recording sink, so tests can
 * compare the commands sent with the values heard. The rule checked throughout is that a set which
 * leaves the value alone, or uses a WithoutNotify method, is silent. Later tests cover command
 * order, widgets destroyed while sending, toggle groups, and a signal whose listeners change while
 * it is raised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CommandSink.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace kst {
namespace {

class RecordingSink final : public CommandSink {
 public:
  // The command is copied into a string of its own, because the view may not outlive the call.
  void Send(std::string_view command) override { sent.emplace_back(command); }
  std::vector<std::string> sent;
};

class WidgetValueTest : public ::testing::Test {
 protected:
  // The log is shared by the whole program, so it is emptied here for a test that compares all its
  // lines.
  WidgetValueTest() {
    Log::SetEcho(false);
    Log::Clear();
    CommandSink::SetCurrent(&sink);
  }
  // This body runs before the members are destroyed, so the current sink never points at a dead
  // one.
  ~WidgetValueTest() override { CommandSink::SetCurrent(nullptr); }

  template <class W>
  W* Make(const char* name, const char* command = "") {
    // Each widget gets a node of its own without a parent. With the default empty command it has
    // nothing to send.
    W* w = Node::Create(name)->AddComponent<W>();
    w->command = command;
    return w;
  }

  Engine engine;
  RecordingSink sink;
};

TEST_F(WidgetValueTest, ToggleAnnouncesOnlyRealChanges) {
  auto* t = Make<Toggle>("OptionsToggleAir", "AirToggle");
  std::vector<bool> heard;
  t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  t->SetIsOn(true);
  t->SetIsOn(true);
  // After this silent switch to off, the next SetIsOn(false) changes nothing. Of the five calls
  // only the first and last are announced, hence two values and two commands.
  t->SetIsOnWithoutNotify(false);
  t->SetIsOn(false);
  t->SetIsOn(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, true}));
  EXPECT_EQ(sink.sent, (std::vector<std::string>{"AirToggle", "AirToggle"}));

  // This click is the third announcement and the SetIsOn(true) at the end the fourth. The two
  // clicks between them are refused and add none.
  t->Click();
  EXPECT_FALSE(t->isOn());
  t->interactable = false;
  t->Click();
  EXPECT_FALSE(t->isOn());
  t->interactable = true;
  t->node()->SetActive(false);
  t->Click();  // an inactive widget takes no input...
  EXPECT_FALSE(t->isOn());
  t->SetIsOn(true);  // ...but code may still set it
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(WidgetValueTest, SliderClampsRoundsAndAnnouncesDifferences) {
  auto* s = Make<Slider>("OptionsSliderSunRotationSpeed", "SunSpeed");
  s->SetMaxValue(5);
  s->SetWholeNumbers(true);
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  struct Step {
    float set;
    float expected;
  };
  // Clamped first, then rounded to the nearest whole number (halves to the even one).
  const Step steps[] = {{2.4f, 2}, {2.6f, 3}, {2.5f, 2}, {3.5f, 4}, {4.2f, 4},
                        {7, 5},    {5, 5},    {-1, 0},   {0.4f, 0}};
  std::vector<float> expectedHeard;
  // Read from the slider, so the expectation does not depend on its starting value.
  float last = s->value();
  for (const Step& step : steps) {
    s->SetValue(step.set);
    EXPECT_EQ(s->value(), step.expected) << step.set;
    // The results run 2, 3, 2, 4, 4, 5, 5, 0, 0. The repeated 4, 5 and 0 must not be announced,
    // even though the values passed in differ, such as 3.5 and 4.2.
    if (step.expected != last) expectedHeard.push_back(step.expected);
    last = step.expected;
  }
  EXPECT_EQ(heard, expectedHeard);
  EXPECT_EQ(sink.sent.size(), expectedHeard.size());

  s->SetValueWithoutNotify(3);
  EXPECT_EQ(s->value(), 3);
  EXPECT_EQ(heard.size(), expectedHeard.size());
  // A range change that moves the value announces it; one that does not is silent.
  s->SetMaxValue(10);
  EXPECT_EQ(heard.size(), expectedHeard.size());
  s->SetMaxValue(2);
  EXPECT_EQ(s->value(), 2);
  EXPECT_EQ(heard.back(), 2);
  s->SetMinValue(2.5f);
  EXPECT_EQ(s->value(), 2);  // clamped to 2.5, then rounded to the even neighbour
}

TEST_F(WidgetValueTest, SliderWithoutWholeNumbersKeepsFractionsAndDrivesItsFill) {
  auto* s = Make<Slider>("slider");
  auto* fill = Node::Create("Fill", s->node())->AddComponent<RectTransform>();
  s->fillRect = fill;
  s->SetMinValue(10);
  s->SetMaxValue(20);
  // (12.5 - 10) / (20 - 10) is 0.25, and the fill's right anchor follows that share of the range.
  s->SetValue(12.5f);
  EXPECT_EQ(s->value(), 12.5f);
  EXPECT_EQ(s->normalizedValue(), 0.25f);
  EXPECT_EQ(fill->anchorMin().x, 0);
  EXPECT_EQ(fill->anchorMax().x, 0.25f);
  // A share above 1 is cut to 1, which is the maximum of 20.
  s->SetNormalizedValue(2);
  EXPECT_EQ(s->value(), 20);
  EXPECT_EQ(fill->anchorMax().x, 1);
  s->SetWholeNumbers(true);
  // Halfway between 14 and 15, so the even 14 is taken.
  s->SetValue(14.5f);
  EXPECT_EQ(s->value(), 14);
}

TEST_F(WidgetValueTest, DropdownKeepsValueAmongOptionsAndShowsCaption) {
  auto* d = Make<Dropdown>("CityDisplay", "CityDisplay");
  auto* caption = Node::Create("Label", d->node())->AddComponent<Text>();
  d->captionText = caption;
  std::vector<std::string> texts;
  for (int i = 0; i < 10; ++i) texts.push_back("INGAME_CITIES" + std::to_string(i));
  // Adding the options also refreshes the caption, which shows option 0 before any value is set.
  d->AddOptions(texts);
  EXPECT_EQ(caption->text, "INGAME_CITIES0");
  std::vector<int> heard;
  d->onValueChanged.AddListener([&](int v) { heard.push_back(v); });

  d->SetValue(3);
  d->SetValue(3);
  // With ten options the last index is 9, so 12 becomes 9 and -2 becomes 0. The silent 4 still
  // updates the caption but is neither heard nor sent.
  d->SetValue(12);
  d->SetValue(-2);
  d->SetValueWithoutNotify(4);
  EXPECT_EQ(heard, (std::vector<int>{3, 9, 0}));
  EXPECT_EQ(sink.sent.size(), 3u);
  EXPECT_EQ(caption->text, "INGAME_CITIES4");

  d->options[4].text = "renamed";
  EXPECT_EQ(caption->text, "INGAME_CITIES4");  // shown again only on request
  d->RefreshShownValue();
  EXPECT_EQ(caption->text, "renamed");

  // A click only opens the list. Choosing an option sets the value, announces it and closes the
  // list.
  d->Click();
  EXPECT_TRUE(d->expanded());
  d->SelectOption(7);
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(heard.back(), 7);

  d->ClearOptions();
  EXPECT_EQ(d->value(), 0);
  EXPECT_EQ(caption->text, "");
  EXPECT_EQ(heard.size(), 4u);  // clearing is silent
  // Without options there is no index to hold, so the value stays at 0.
  d->SetValue(5);
  EXPECT_EQ(d->value(), 0);
}

TEST_F(WidgetValueTest, InputFieldLimitsCharactersAndEndsEditing) {
  auto* f = Make<InputField>("InputLat", "DataLocateFind");
  auto* label = Node::Create("Text", f->node())->AddComponent<Text>();
  f->textComponent = label;
  std::vector<std::string> changed, ended;
  f->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
  f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

  f->SetCharacterLimit(5);
  // The limit counts code points and not bytes: "Züric" is five characters but six bytes in UTF-8.
  f->SetText("Zürich");  // five code points fit, the "h" does not
  EXPECT_EQ(f->text(), "Züric");
  // Cut to the limit, the earlier text is already "Züric", so this set is no change and the list
  // of changes keeps one entry.
  f->SetText("Züric");
  EXPECT_EQ(changed, std::vector<std::string>{"Züric"});
  EXPECT_EQ(label->text, "Züric");

  f->SetTextWithoutNotify("");
  f->AppendText("12");  // not focused: ignored
  EXPECT_EQ(f->text(), "");
  f->Click();
  ASSERT_TRUE(f->isFocused());
  f->AppendText("4ä");
  f->Backspace();  // removes the two-byte "ä" whole
  EXPECT_EQ(f->text(), "4");
  // "4" and "5.5" make "45.5", four of the five characters allowed. The edit ends at the line
  // break, so the "9" is dropped, and ending it sends the command once.
  f->AppendText("5.5\n9");  // a line break ends a single-line edit
  EXPECT_EQ(f->text(), "45.5");
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"45.5"});
  EXPECT_EQ(sink.sent, std::vector<std::string>{"DataLocateFind"});

  f->lineType = InputField::LineType::MultiLineNewline;
  // Zero lifts the limit: the text below has nine characters, more than the five allowed before.
  f->SetCharacterLimit(0);
  // The line break ended the last edit, so the field needs focus again before it takes text.
  f->ActivateInputField();
  f->AppendText("\nline");
  EXPECT_EQ(f->text(), "45.5\nline");
  EXPECT_TRUE(f->isFocused());

  // A long list stays whole in the field; its label shows the lines a field can show.
  std::string list;
  // Three times as many lines as the label shows, so it has to cut the text.
  for (int i = 0; i < 3 * InputField::kShownLines; ++i)
    list += std::to_string(i) + ";0;P;;;TYPE_CITY\n";
  f->SetText(list);
  EXPECT_EQ(f->text(), list);
  const std::string shown = label->text;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), InputField::kShownLines);
  // A result of 0 means that the label shows the start of the list, unchanged and in order.
  EXPECT_EQ(list.compare(0, shown.size(), shown), 0);
  EXPECT_EQ(InputField::ShownPart("a\nb"), "a\nb");
}

TEST_F(WidgetValueTest, ButtonSendsCommandBeforeListenersAndOnlyWhenItCanAct) {
  auto* b = Make<Button>("ButtonShare", "ShareScreenshot");
  std::vector<std::string> order;
  // The listener reads the last command sent, so the recorded text proves that the command had
  // arrived before the listener ran.
  auto id = b->onClick.AddListener([&] { order.push_back("listener:" + sink.sent.back()); });
  b->Click();
  EXPECT_EQ(order, std::vector<std::string>{"listener:ShareScreenshot"});
  b->onClick.RemoveListener(id);
  b->Click();
  EXPECT_EQ(order.size(), 1u);
  EXPECT_EQ(sink.sent.size(), 2u);
  b->SetEnabled(false);
  b->Click();
  EXPECT_EQ(sink.sent.size(), 2u);

  // A copy keeps the command but not the listeners someone added to the original.
  b->SetEnabled(true);
  b->onClick.AddListener([&] { order.push_back("original"); });
  Node* copy = Node::Instantiate(*b->node());
  auto* cb = copy->GetComponent<Button>();
  EXPECT_EQ(cb->onClick.listenerCount(), 0u);
  // The copy's click reaches the sink, while the "original" listener stays silent and the order
  // list keeps its single entry.
  cb->Click();
  EXPECT_EQ(sink.sent.back(), "ShareScreenshot");
  EXPECT_EQ(order.size(), 1u);
}

TEST_F(WidgetValueTest, WithoutSinkTheCommandIsLoggedAsUnknown) {
  CommandSink::SetCurrent(nullptr);
  Make<Button>("b", "ShowCacheSettings")->Click();
  Make<Button>("quiet")->Click();  // no command, nothing to send
  EXPECT_EQ(Log::Lines(), std::vector<std::string>{"Unknown command: ShowCacheSettings"});
}

TEST_F(WidgetValueTest, WidgetDestroyedByItsCommandCallsNoListener) {
  class DestroyingSink final : public CommandSink {
   public:
    // Destroys the widget from inside its own SetIsOn, so the toggle must notice, once the command
    // returns, that it no longer exists.
    void Send(std::string_view) override { Engine::Get().DestroyImmediate(victim); }
    Node* victim = nullptr;
  } destroying;
  auto* t = Make<Toggle>("t", "LoadMenu");
  bool heard = false;
  t->onValueChanged.AddListener([&](bool) { heard = true; });
  // Set before the sink becomes current, since any command sent from then on destroys this node.
  destroying.victim = t->node();
  CommandSink::SetCurrent(&destroying);
  t->SetIsOn(true);
  EXPECT_FALSE(heard);
  EXPECT_EQ(engine.Find("t"), nullptr);
}

TEST_F(WidgetValueTest, ToggleGroupKeepsOneOn) {
  Node* chooser = Node::Create("UI_PanelGlobeMapSelection");
  auto* group = chooser->AddComponent<ToggleGroup>();
  std::vector<std::string> heard;
  std::vector<Toggle*> toggles;
  for (const char* name : {"ToggleSurface", "ToggleBorders", "ToggleWaterless"}) {
    auto* t = Node::Create(name, chooser)->AddComponent<Toggle>();
    t->group = group;
    // The name is captured by value because the loop variable changes with each turn.
    t->onValueChanged.AddListener(
        [&heard, name](bool on) { heard.push_back(std::string(name) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  toggles[0]->SetIsOn(true);
  toggles[1]->SetIsOn(true);  // the other one goes off first
  EXPECT_EQ(heard,
            (std::vector<std::string>{"ToggleSurface+", "ToggleSurface-", "ToggleBorders+"}));
  // Switching off the last toggle would leave the group with none, so both this call and the click
  // are refused.
  toggles[1]->SetIsOn(false);  // the last one on stays on
  toggles[1]->Click();
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[1]});
  // Silent for the whole group: toggle 1 goes off too, and the count of announcements stays at 3.
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_EQ(heard.size(), 3u);

  // From here the group may be empty, so the last toggle can go off.
  group->allowSwitchOff = true;
  toggles[2]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
  // Outside an active group the rule does not apply.
  chooser->GetComponent<ToggleGroup>()->SetEnabled(false);
  toggles[0]->SetIsOn(true);
  toggles[1]->SetIsOn(true);
  EXPECT_TRUE(toggles[0]->isOn());
}

TEST(Signal, ListenersAddedOrRemovedWhileRaised) {
  Signal<int> s;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference, because the id is known
  // only once the second listener is added.
  Signal<int>::ListenerId second = 0;
  s.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    s.RemoveListener(second);
    s.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = s.AddListener([&](int) { calls.push_back("second"); });
  // The first listener removes the second and adds a new one during the call. The removed one must
  // not run any more, and the new one must wait for a later round.
  s.Invoke(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first 1"});
  // This also drops the "late" listener, so the second round calls nobody.
  s.RemoveAllListeners();
  s.Invoke(2);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace kst
