// The guided tour's commands on the real main scene.
#include "DispatcherScene.h"

namespace kst::test {
namespace {

// Sends the guided tour's commands to the started main scene and checks which panels show, the
// TutorialMode flag and the recorded event names. One test walks the tour panel by panel; the
// other, run once per EndCase, ends it under a given scene name and checks the step reported. Both
// call Start before the first Send.
constexpr const char* kMainMenu = "Root/CanvasMainMenu/PanelMainMenu";
constexpr const char* kNextUpdate = "Root/CanvasMainMenu/PanelMainMenu/UI_SymbolKestraneNextUpdate";
constexpr const char* kMainTutorial = "Root/CanvasMainMenu/PanelMainTutorial";
constexpr const char* kGlobeTutorial = "Root/CanvasInGameMenu/PanelInGameTutorial";
constexpr const char* kRegionTutorial = "Root/CanvasInGameMenu/PanelInGameTutorial2";

using TutorialCommandsTest = DispatcherScene;

TEST_F(TutorialCommandsTest, TheTourShowsItsPanelsStepByStep) {
  Start();
  Send("LoadTutorial");
  EXPECT_TRUE(gc().TutorialMode);
  EXPECT_FALSE(Shown(kMainMenu));
  EXPECT_FALSE(Shown(kNextUpdate));
  EXPECT_TRUE(Shown(kMainTutorial));
  Send("LoadTutorial1");
  Send("LoadEarth2KSeaTutorial");
  EXPECT_FALSE(Shown(kMainTutorial));
  Send("LoadTutorial2");
  EXPECT_TRUE(Shown(kGlobeTutorial));
  Send("LoadTileDemo2Tutorial");
  EXPECT_FALSE(Shown(kGlobeTutorial));
  Send("LoadTutorial3");
  EXPECT_TRUE(Shown(kRegionTutorial));
  EXPECT_TRUE(gc().TutorialMode);
  // Six commands leave five names, LoadTutorial2 among them twice, so names and commands do not
  // pair one to one. The comparison fixes number and order too.
  EXPECT_EQ(EventNames(),
            (std::vector<std::string>{"LoadTutorial", "LoadTutorial1", "LoadTutorial2",
                                      "LoadTutorial2", "LoadTutorial3"}));
  EXPECT_FALSE(SettingsWritten());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

struct EndCase {
  const char* sceneName;
  const char* event;
};

// WithParamInterface adds only the parameter: DispatcherScene is already a fixture, and
// TestWithParam would bring in a second ::testing::Test base.
class EndTutorial : public DispatcherScene, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTutorial, ClosesTheTourAndReportsTheStepItEndedIn) {
  const EndCase& c = GetParam();
  Start();
  Send("LoadTutorial");
  // With all three panels forced open, the checks below prove that EndTutorial closes each one,
  // not just the panel of the current step.
  for (const char* panel : {kMainTutorial, kGlobeTutorial, kRegionTutorial})
    At(panel)->SetActive(true);
  // Set without loading a scene, because the reported step follows from this string alone:
  // "loader_grandcanyon" gives EndTutorialStep3, "loader_grandcanyon2" gives EndTutorialStep1.
  ado().m_SceneName = c.sceneName;
  Send("EndTutorial");
  for (const char* panel : {kMainTutorial, kGlobeTutorial, kRegionTutorial})
    EXPECT_FALSE(Shown(panel)) << panel;
  EXPECT_FALSE(gc().TutorialMode);
  EXPECT_TRUE(Shown(kMainMenu));
  EXPECT_TRUE(Shown(kNextUpdate));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"LoadTutorial", c.event}));
}

// Only the exact name of the tour's region counts as its last step.
INSTANTIATE_TEST_SUITE_P(Scenes, EndTutorial,
                         ::testing::Values(EndCase{"loader_grandcanyon", "EndTutorialStep3"},
                                           EndCase{"", "EndTutorialStep1"},
                                           EndCase{"EnterGlobe2K", "EndTutorialStep1"},
                                           EndCase{"Loader_grandcanyon", "EndTutorialStep1"},
                                           EndCase{"loader_grandcanyon2", "EndTutorialStep1"},
                                           EndCase{"loader_sizilien", "EndTutorialStep1"}),
                         [](const auto& info) {
                           // GoogleTest needs a non-empty, unique name per case. Dropping "_" but
                           // keeping case and digits leaves "loadergrandcanyon",
                           // "Loadergrandcanyon" and "loadergrandcanyon2" distinct.
                           std::string name;
                           for (const char* p = info.param.sceneName; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name.empty() ? std::string("MainMenu") : name;
                         });

}  // namespace
}  // namespace kst::test
