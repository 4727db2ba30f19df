// The tour, clicked through as a person does: its first panel over the main menu with its text,
// "Open the globe" on to the sea-floor globe with the globe step's panel and the in-view bar, the
// region step's button (disabled with its note while the content server has no tour region), and
// the ways out: "End the tour", Escape, and Menu.
#include <gtest/gtest.h>

#include <string>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/ContentScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr const char* kStart = "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonTutorial";
constexpr const char* kFirstPanel = "Root/CanvasMainMenu/PanelMainTutorial";
constexpr const char* kGlobePanel = "Root/CanvasInGameMenu/PanelInGameTutorial";
constexpr const char* kMenuButton = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonMainMenu";

std::string TextOf(const ClickThrough& ui, const std::string& path) {
  const Node* node = ui.Find(path);
  const Text* text = node ? node->GetComponent<Text>() : nullptr;
  return text ? text->text : "(no label at " + path + ")";
}

class TourWalk : public ContentScene<> {
 protected:
  // From the main menu to the tour's globe step.
  void ToTheGlobeStep() {
    ASSERT_TRUE(ui.Tap(kStart));
    ASSERT_TRUE(ui.Tap(std::string(kFirstPanel) + "/ButtonTutorialNext"));
    ASSERT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.Shown(kGlobePanel)); }))
        << ui.Shown(kGlobePanel).message();
  }
};

TEST_F(TourWalk, GoesFromTheMainMenuToTheSeaFloorGlobeWithItsTexts) {
  ASSERT_TRUE(ui.Tap(kStart));
  EXPECT_TRUE(ui.Shown(kFirstPanel));
  EXPECT_TRUE(ui.OnScreen(kFirstPanel));
  EXPECT_TRUE(ui.ChildrenApart(kFirstPanel));
  EXPECT_TRUE(ui.NotShown("Root/CanvasMainMenu/PanelMainMenu"));
  EXPECT_EQ(TextOf(ui, std::string(kFirstPanel) + "/Text"), ado->Loka("INGAME_TUTORIAL1_TEXT"));

  ASSERT_TRUE(ui.Tap(std::string(kFirstPanel) + "/ButtonTutorialNext"));
  ASSERT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.Shown(kGlobePanel)); }));
  EXPECT_TRUE(ui.InGlobeView());
  EXPECT_EQ(ado->m_SceneName, "globeSea_2K");
  EXPECT_TRUE(ado->GetComponent<GUIControl>()->TutorialMode);
  EXPECT_EQ(TextOf(ui, std::string(kGlobePanel) + "/Label"), ado->Loka("INGAME_TUTORIAL2_TEXT"));
  EXPECT_TRUE(ui.OnScreen(kGlobePanel));
  EXPECT_TRUE(ui.ChildrenApart(kGlobePanel));
  EXPECT_TRUE(ui.NoneUntranslated());
}

// The region step's button with the content server's list of bundles as it is (the tour region
// listed) and with the tour region missing from it: enabled and on into the region, or visibly
// disabled with its note.
struct RegionStep {
  const char* name;
  bool listed;
};
constexpr RegionStep kRegionSteps[] = {{"RegionListed", true}, {"RegionMissing", false}};

class TourRegionStep : public TourWalk, public ::testing::WithParamInterface<RegionStep> {};

TEST_P(TourRegionStep, IsEnabledExactlyWhenTheServerListsTheTourRegion) {
  ToTheGlobeStep();
  if (!GetParam().listed) {
    AssetBundleManifest without;
    for (const AssetBundleManifest::Entry& e : AssetBundleManager::m_AssetBundleManifest->entries())
      if (e.name != "loader_grandcanyon") without.Add(e);
    AssetBundleManager::m_AssetBundleManifest =
        std::make_shared<const AssetBundleManifest>(std::move(without));
    scene.Step();
  }
  const std::string next = std::string(kGlobePanel) + "/ButtonTutorialNext";
  const std::string note = std::string(kGlobePanel) + "/Note";
  EXPECT_TRUE(ui.Shown(next));
  if (GetParam().listed) {
    EXPECT_TRUE(ui.NotShown(note));
    ASSERT_TRUE(ui.Tap(next));
    EXPECT_EQ(ado->m_SceneName, "loader_grandcanyon");
  } else {
    EXPECT_TRUE(ui.Shown(note));
    EXPECT_FALSE(ui.Tap(next)) << "the disabled button takes no tap";
    EXPECT_EQ(ado->m_SceneName, "globeSea_2K");
  }
}

INSTANTIATE_TEST_SUITE_P(Tour, TourRegionStep, ::testing::ValuesIn(kRegionSteps), CaseName());

// The tour ends in the globe view it reached; Menu leads on to the main menu.
struct WayOut {
  const char* name;
  bool escape;  // Escape, else the panel's "End the tour"
};
constexpr WayOut kWaysOut[] = {{"EndTheTourButton", false}, {"Escape", true}};

class TourWayOut : public TourWalk, public ::testing::WithParamInterface<WayOut> {};

TEST_P(TourWayOut, EndsTheTourAndTheMainMenuComesBack) {
  ToTheGlobeStep();
  if (GetParam().escape) {
    EXPECT_FALSE(ui.PressEscape());
  } else {
    ASSERT_TRUE(ui.Tap(std::string(kGlobePanel) + "/ButtonTutorialEnd"));
  }
  EXPECT_TRUE(ui.NotShown(kGlobePanel));
  EXPECT_FALSE(ado->GetComponent<GUIControl>()->TutorialMode);
  EXPECT_TRUE(ui.InGlobeView());
  ASSERT_TRUE(ui.Tap(kMenuButton));
  EXPECT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.InMainMenu()); }))
      << ui.InMainMenu().message();
  EXPECT_TRUE(ui.Shown("Root/CanvasMainMenu/PanelMainMenu"));
}

INSTANTIATE_TEST_SUITE_P(Tour, TourWayOut, ::testing::ValuesIn(kWaysOut), CaseName());

}  // namespace
}  // namespace kst::test
