// Selecting a language and refreshing the labels and the city drop-down.
#include <gtest/gtest.h>

#include <string>

#include "core/ApplicationData.h"
#include "localization/LokaID.h"
#include "localization/LokaTestScene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr int kSpanish = 2;

// The match is exact in case and length, so "de" and "DE " are both unknown. SelectedLanguage
// still takes the unknown code, and from then on it no longer agrees with the index.
TEST(SetLanguage, TheCodeSelectsItsIndexExactlyAndAnyOtherCodeKeepsTheIndex) {
  struct Case {
    const char* code;
    int expectedIndex;  // starting from Spanish
  };
  const Case cases[] = {
      {"DE", 0},        {"EN", 1},      {"ES", 2},         {"FR", 3},
      {"PT", 4},        {"IT", 5},      {"de", kSpanish},  {"En", kSpanish},
      {"XX", kSpanish}, {"", kSpanish}, {"DE ", kSpanish},
  };
  for (const Case& c : cases) {
    LokaTestScene scene;
    scene.FillTables();
    Node* label = scene.AddLabel("Label", "APP_LANGUAGE");
    // Starting from Spanish rather than the first entry shows that an unknown code keeps the index
    // instead of resetting it to 0.
    scene.ado().SetLanguage("ES");
    scene.Step();
    ASSERT_EQ(scene.TextOf(label).text, "ES");

    scene.ado().SetLanguage(c.code);
    EXPECT_EQ(scene.ado().SelectedLanguage, c.code);
    EXPECT_EQ(scene.ado().language, c.expectedIndex) << c.code;
    // The label follows at once (UpdateLoka), and an unrecognised code leaves it as it was.
    const std::string expected(c.expectedIndex == kSpanish ? "ES" : c.code);
    EXPECT_EQ(scene.TextOf(label).text, expected) << c.code;
    // The label's own refresh in the next frame must come to the same text as the immediate one.
    scene.Step();
    EXPECT_EQ(scene.TextOf(label).text, expected) << c.code;
  }
}

// The panel ends up inactive whether it was open or already closed, and no tables are filled here,
// so closing it does not depend on loaded texts.
TEST(SetLanguage, AlwaysClosesTheLanguagePanel) {
  for (bool open : {true, false}) {
    LokaTestScene scene;
    Node* panel = Node::Create("PanelLanguageSelection");
    panel->SetActive(open);
    scene.gc().PanelLanguageSelection = panel;
    scene.ado().SetLanguage("FR");
    EXPECT_FALSE(panel->activeSelf()) << open;
    EXPECT_EQ(scene.ado().language, 3);
  }
}

// The step gives all three labels their English text first, so a label that is skipped later can
// be told by its remaining "EN".
TEST(UpdateLoka, RefreshesActiveLabelsAtOnceAndLeavesInactiveOnes) {
  LokaTestScene scene;
  scene.FillTables();
  Node* shown = scene.AddLabel("Shown", "APP_LANGUAGE");
  Node* hidden = scene.AddLabel("Hidden", "APP_LANGUAGE");
  Node* disabled = scene.AddLabel("Disabled", "APP_LANGUAGE");
  scene.Step();
  hidden->SetActive(false);
  scene.LokaOf(disabled).SetEnabled(false);
  // Writing the index directly leaves the refresh to UpdateLoka alone, without the other effects
  // of SetLanguage.
  scene.ado().language = 5;
  scene.ado().UpdateLoka();
  EXPECT_EQ(scene.TextOf(shown).text, "IT");
  EXPECT_EQ(scene.TextOf(hidden).text, "EN");
  EXPECT_EQ(scene.TextOf(disabled).text, "EN");
}

// Option i gets the text of "INGAME_CITIES" followed by i, which replaces the placeholder letters.
// An id missing from the table shows up in square brackets.
TEST(UpdateLoka, TheCityOptionsReadTheirIdsAndTheCaptionFollowsTheValue) {
  LokaTestScene scene;
  scene.FillTables();
  Node* dropdownNode = Node::Create("CityDisplay");
  auto* dropdown = dropdownNode->AddComponent<Dropdown>();
  Node* caption = scene.AddLabel("Label", "INGAME_CITIES0");
  caption->SetParent(dropdownNode);
  dropdown->captionText = &scene.TextOf(caption);
  dropdown->AddOptions({"a", "b", "c", "d"});
  // Value 1 differs from the caption's initial id, INGAME_CITIES0, so the later check proves that
  // the caption's id was rewritten from the value.
  dropdown->SetValueWithoutNotify(1);
  scene.gc().CityDisplay = dropdown;

  scene.ado().language = kSpanish;
  scene.ado().UpdateLoka();
  ASSERT_EQ(dropdown->options.size(), 4u);
  EXPECT_EQ(dropdown->options[0].text, "ES no cities");
  EXPECT_EQ(dropdown->options[1].text, "ES over 1 million");
  EXPECT_EQ(dropdown->options[2].text, "ES over 500 000");
  EXPECT_EQ(dropdown->options[3].text, "[INGAME_CITIES3]");  // not in the small tables
  EXPECT_EQ(scene.LokaOf(caption).StringID, "INGAME_CITIES1");
  // The caption's own component shows the chosen option from its next refresh on.
  scene.ado().language = 1;
  // UpdateLoka is not called after this change of language; the caption's component picks up the
  // new index during the frame.
  scene.Step();
  EXPECT_EQ(scene.TextOf(caption).text, "EN over 1 million");
}

// CityDisplay is not assigned in this test, and the refresh must still reach the labels. The
// label's var1 is filled into the text again in the new language.
TEST(UpdateLoka, WithoutACityDropDownOnlyTheLabelsChange) {
  LokaTestScene scene;
  scene.FillTables();
  Node* label = scene.AddLabel("Label", "APP_GREETING");
  scene.LokaOf(label).var1 = "Ana";
  scene.Step();
  scene.ado().SetLanguage("PT");
  EXPECT_EQ(scene.TextOf(label).text, "PT hello Ana");
}

}  // namespace
}  // namespace kst::test
