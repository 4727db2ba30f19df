// The text component: registration, the first fill, the language check and the SetText rules.
#include "localization/LokaID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/ApplicationData.h"
#include "localization/LokaTestScene.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/ui/Text.h"

namespace kst::test {
namespace {

constexpr int kEnglish = 1;
constexpr int kFrench = 3;

// Counts by address, so two labels with equal contents stay distinct: 0 means not registered, 1 is
// correct and 2 would be a double registration.
size_t Registrations(const ApplicationData& ado, const LokaID& label) {
  return static_cast<size_t>(
      std::count(ado.m_LokaObjectList.begin(), ado.m_LokaObjectList.end(), &label));
}

// A new label holds language -1, which equals no table index, so its first frame sees a difference
// from English (1) and fills the text. The three further frames show that registration is not
// repeated.
TEST(LokaID, TheFirstActiveFrameRegistersOnceAndFillsTheLabel) {
  LokaTestScene scene;
  scene.FillTables();
  Node* label = scene.AddLabel("Title", "APP_LANGUAGE");
  EXPECT_EQ(scene.LokaOf(label).language, -1);
  EXPECT_EQ(scene.TextOf(label).text, "");  // nothing before its first frame
  scene.Step();
  EXPECT_EQ(scene.TextOf(label).text, "EN");
  EXPECT_TRUE(scene.LokaOf(label).addedToADO());
  EXPECT_EQ(scene.LokaOf(label).language, kEnglish);
  scene.Step(3);
  EXPECT_EQ(Registrations(scene.ado(), scene.LokaOf(label)), 1u);
}

// Each label compares its own language with the one in the application state once per frame.
// Writing the field directly therefore changes nothing until the next step, when 1 differs from 3
// and the label refills.
TEST(LokaID, AChangedLanguageIndexRefillsTheLabelInTheNextFrame) {
  LokaTestScene scene;
  scene.FillTables();
  Node* label = scene.AddLabel("Title", "APP_LANGUAGE");
  scene.Step();
  scene.ado().language = kFrench;  // as the settings reader sets it, without UpdateLoka
  EXPECT_EQ(scene.TextOf(label).text, "EN");
  scene.Step();
  EXPECT_EQ(scene.TextOf(label).text, "FR");
  EXPECT_EQ(scene.LokaOf(label).language, kFrench);
}

TEST(LokaID, LabelsLookUpTextsOnlyWhenTheLanguageChanged) {
  LokaTestScene scene;
  scene.FillTables();
  Node* label = scene.AddLabel("Title", "APP_LANGUAGE");
  scene.Step();
  // A text changed behind the label's back shows only after the next language change.
  (*scene.ado().LokaHT[kEnglish])["APP_LANGUAGE"] = "English";
  scene.Step(5);
  EXPECT_EQ(scene.TextOf(label).text, "EN");
  // The detour needs a step of its own. It moves the label's stored language to 3, so the return
  // to 1 counts as a change; without that step the label would still hold 1 and keep "EN".
  scene.ado().language = kFrench;
  scene.Step();
  scene.ado().language = kEnglish;
  scene.Step();
  EXPECT_EQ(scene.TextOf(label).text, "English");
}

// Each rule that applies overwrites the result of the one before. With var1 "one" and StringID1
// "INGAME_CITIES1", the var1 rule gives "EN one and %2", then the StringID1 rule looks up its id
// and replaces that with "EN EN over 1 million and %2". The plain text needs both var1 and var2
// empty, so var2 alone matches no rule and the label keeps its text.
TEST(LokaID, SetTextRulesApplyInOrderAndALaterOneWins) {
  struct Case {
    const char* what;
    const char* var1;
    const char* var2;
    const char* stringId1;
    const char* stringId2;
    const char* expected;
  };
  // StringID is "APP_PAIR" ("EN %1 and %2"); the label starts with the text "before".
  const Case cases[] = {
      {"no values", "", "", "", "", "EN %1 and %2"},
      {"var1", "one", "", "", "", "EN one and %2"},
      {"var1 and var2", "one", "two", "", "", "EN one and two"},
      {"var2 without var1 keeps the text", "", "two", "", "", "before"},
      {"StringID1", "", "", "APP_LANGUAGE", "", "EN EN and %2"},
      {"StringID1 and StringID2", "", "", "APP_LANGUAGE", "INGAME_CITIES0",
       "EN EN and EN no cities"},
      {"StringID1 wins over var1", "one", "", "INGAME_CITIES1", "", "EN EN over 1 million and %2"},
      {"StringID1 and StringID2 win over var1 and var2", "one", "two", "APP_LANGUAGE",
       "INGAME_CITIES0", "EN EN and EN no cities"},
      {"StringID2 alone is no rule", "", "", "", "APP_LANGUAGE", "EN %1 and %2"},
      {"var2 and StringID2 without the first ones keep the text", "", "two", "", "APP_LANGUAGE",
       "before"},
      {"a missing StringID1 fills its bracketed id", "", "", "NOPE", "", "EN [NOPE] and %2"},
  };
  for (const Case& c : cases) {
    // A fresh scene per case gives a label whose language is still -1, so a single step is enough
    // to run the rules.
    LokaTestScene scene;
    scene.FillTables();
    Node* label = scene.AddLabel("Label", "APP_PAIR");
    // A marker that tells a label no rule touched from one that a rule filled.
    scene.TextOf(label).text = "before";
    LokaID& loka = scene.LokaOf(label);
    // The values go in before the step, because a label that has applied the current language does
    // not look at them again until the language changes.
    loka.var1 = c.var1;
    loka.var2 = c.var2;
    loka.StringID1 = c.stringId1;
    loka.StringID2 = c.stringId2;
    scene.Step();
    EXPECT_EQ(scene.TextOf(label).text, c.expected) << c.what;
    // Every rule or none, the language counts as applied.
    EXPECT_EQ(loka.language, kEnglish) << c.what;
  }
}

// With an empty StringID the label stops before it applies the language, so it stays at -1 and
// tries again in each frame. That is why an id set later shows after one step, without a language
// change.
TEST(LokaID, AnEmptyStringIdDoesNothing) {
  LokaTestScene scene;
  scene.FillTables();
  Node* label = scene.AddLabel("Label", "");
  scene.TextOf(label).text = "fixed";
  scene.Step(2);
  EXPECT_EQ(scene.TextOf(label).text, "fixed");
  EXPECT_EQ(scene.LokaOf(label).language, -1);
  // It still registers, so a later id takes effect with the next refresh.
  EXPECT_TRUE(scene.LokaOf(label).addedToADO());
  scene.LokaOf(label).StringID = "APP_LANGUAGE";
  scene.Step();
  EXPECT_EQ(scene.TextOf(label).text, "EN");
}

TEST(LokaID, WithoutATextLabelOrApplicationStateNothingIsWritten) {
  LokaTestScene scene;
  scene.FillTables();
  // This node has a LokaID but no Text. Registration does not depend on the Text, so it still
  // happens, while the language stays unapplied.
  Node* bare = Node::Create("Bare");
  auto* loka = bare->AddComponent<LokaID>();
  loka->StringID = "APP_LANGUAGE";
  scene.Step(2);
  EXPECT_EQ(loka->language, -1);  // SetText stopped before applying the language
  EXPECT_TRUE(loka->addedToADO());

  // A component that woke before the node "ADO" existed never finds it.
  scene.ado().node()->SetName("NotADO");
  // The label wakes while it is placed, and at this moment no node is called "ADO". The name is
  // restored before the first step, so the test shows that the search is not repeated in later
  // frames.
  Node* early = scene.AddLabel("Early", "APP_LANGUAGE");
  scene.ado().node()->SetName("ADO");
  scene.Step(2);
  EXPECT_EQ(scene.TextOf(early).text, "");
  EXPECT_FALSE(scene.LokaOf(early).addedToADO());
}

TEST(LokaID, AnInactiveLabelCatchesUpWhenItBecomesActive) {
  LokaTestScene scene;
  scene.FillTables();
  Node* hidden = scene.AddLabel("Hidden", "APP_LANGUAGE", /*active=*/false);
  scene.Step();
  scene.ado().SetLanguage("IT");
  EXPECT_EQ(scene.TextOf(hidden).text, "");  // UpdateLoka leaves inactive labels alone
  // Activation alone is not enough; the fill happens in the following frame, where the label's
  // unapplied language differs from Italian.
  hidden->SetActive(true);
  scene.Step();
  EXPECT_EQ(scene.TextOf(hidden).text, "IT");
}

// Instantiate carries var1 over but not the registered state. If that state were copied too, the
// copy would take itself for registered and never enter the list.
TEST(LokaID, ACopyRegistersItselfAndFillsItsOwnLabel) {
  LokaTestScene scene;
  scene.FillTables();
  Node* original = scene.AddLabel("Original", "APP_GREETING");
  scene.LokaOf(original).var1 = "you";
  scene.Step();
  ASSERT_TRUE(scene.LokaOf(original).addedToADO());

  Node* copy = Node::Instantiate(*original);
  // Emptied so that the text seen after the step can only come from the copy's own refresh.
  scene.TextOf(copy).text = "";
  EXPECT_FALSE(scene.LokaOf(copy).addedToADO());
  EXPECT_EQ(scene.LokaOf(copy).var1, "you");
  scene.Step();
  EXPECT_EQ(scene.TextOf(copy).text, "EN hello you");
  EXPECT_EQ(scene.TextOf(original).text, "EN hello you");
  EXPECT_EQ(Registrations(scene.ado(), scene.LokaOf(copy)), 1u);
  // One entry for the copy and two in all leave exactly one for the original, so copying did not
  // register it again.
  EXPECT_EQ(scene.ado().m_LokaObjectList.size(), 2u);
}

}  // namespace
}  // namespace kst::test
