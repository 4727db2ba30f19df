// Entering the globe view and the globe-scene commands, over the real main scene.
#include <gtest/gtest.h>

#include "globe/CamRotatorScript.h"
#include "globe/GlobeFixture.h"
#include "globe/GlobeSceneCommands.h"
#include "globe/RotatingCamera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Toggle.h"

namespace kst::test {
namespace {

// Adds helpers that replace the option toggles and complete the layer references, so that a test
// decides what entering the globe view finds.
class EnterGlobeSceneTest : public GlobeFixture {
 protected:
  Toggle* MakeToggle(const char* name, bool on) {
    auto* toggle = Node::Create(name)->AddComponent<Toggle>();
    // Set without notifying, so no listener touches the layers while the test is being prepared; a
    // later change comes from entering the globe view.
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
  }
  // Fills only references that are still empty, so those already found by start-up are kept.
  void FindGlobeLayers() {
    // Start-up finds these by name.
    if (!gc->GlobeGlow) gc->GlobeGlow = scene.engine().Find("globe/Clouds");
    if (!gc->GlobeLights) gc->GlobeLights = scene.engine().Find("globe/Lights");
    ASSERT_TRUE(gc->GlobeGlow && gc->GlobeLights);
  }
};

// Sets up a main menu with both layer options and the disaster markers off, then enters the 4K
// globe and checks that the menu is hidden, control passes from the rotator to the user, and each
// layer follows its option.
TEST_F(EnterGlobeSceneTest, SwitchesFromTheMainMenuToTheGlobeView) {
  FindGlobeLayers();
  gc->OptionsToggleAir = MakeToggle("OptionsToggleAir", false);
  gc->OptionsToggleLights = MakeToggle("OptionsToggleLights", false);
  Node* disasters = Node::Create("MarkerGroupDisaster");
  gc->DisasterMarkerObject = disasters;
  gc->GlobeDisasters = false;
  Node* tileLoaders = Node::Create("MarkerGroupTiles");
  // Starts inactive so that the check for an active node below proves that entering switched it
  // on.
  tileLoaders->SetActive(false);
  gc->TileLoaderMarkerObject = tileLoaders;
  auto* rotator = gc->UI_CamRotator->GetComponent<CamRotatorScript>();
  ASSERT_TRUE(rotator->RotateMode);
  // Loads a material library beforehand, so that the check of the loaded libraries at the end has
  // something that must be gone.
  ASSERT_NE(Arrive("MatLibrary_Sea4K"), nullptr);
  const Ref<Node>* hiddenByEntering[] = {&gc->UI_SymbolVandrel, &gc->UI_SymbolOstrik,
                                         &gc->UI_SymbolKestraneNextUpdate, &gc->UI_MainMenu,
                                         &gc->UISymbolGoogleMaps};
  // Each node is switched on first; one that was already hidden would pass the later check without
  // being touched.
  for (const Ref<Node>* node : hiddenByEntering) {
    ASSERT_TRUE(*node);
    (*node)->SetActive(true);
  }

  gc->EnterGlobeScene("EnterGlobe4K");
  EXPECT_EQ(ado->m_SceneName, "EnterGlobe4K");
  for (const Ref<Node>* node : hiddenByEntering)
    EXPECT_FALSE((*node)->activeSelf()) << (*node)->name();
  EXPECT_TRUE(gc->UI_InGameMenu->activeSelf());
  EXPECT_FALSE(rotator->RotateMode);
  EXPECT_TRUE(ado->GlobalCamera->m_CameraControl);
  // The two layers are hidden differently: the glow's node is deactivated, while the lights' node
  // stays and only its renderer is disabled.
  EXPECT_FALSE(gc->GlobeGlow->activeSelf());
  EXPECT_FALSE(gc->GlobeLights->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(disasters->activeSelf());
  EXPECT_TRUE(tileLoaders->activeSelf());

  // The 4K base is asked for: every loaded library goes, the built-in textures stay meanwhile.
  scene.Step();
  // Checked one frame after entering, and the list must match exactly: a library left behind fails
  // as much as a missing base.
  EXPECT_EQ(LoadedLibraries(), std::vector<std::string>{"GlobeBase"});
}

TEST_F(EnterGlobeSceneTest, OnlyTheThreeGlobeCommandsEnterTheGlobe) {
  // The statement runs in a child process that must die, and the second argument is a pattern
  // searched for in its error output. The test's own scene is therefore unaffected.
  EXPECT_DEATH(gc->EnterGlobeScene("EnterGlobe16K"), "EnterGlobeScene: EnterGlobe16K");
}

// The reverse of the first test: both layers start hidden and both options are on, so entering
// must show them again.
TEST_F(EnterGlobeSceneTest, OptionsThatAreOnShowTheLayers) {
  FindGlobeLayers();
  gc->GlobeGlow->SetActive(false);
  gc->GlobeLights->GetComponent<MeshRenderer>()->SetEnabled(false);
  gc->OptionsToggleAir = MakeToggle("OptionsToggleAir", true);
  gc->OptionsToggleLights = MakeToggle("OptionsToggleLights", true);
  gc->EnterGlobeScene("EnterGlobe2K");
  EXPECT_TRUE(gc->GlobeGlow->activeSelf());
  EXPECT_TRUE(gc->GlobeLights->GetComponent<MeshRenderer>()->enabled());
}

// Pairs a command with the name left in m_SceneName and with the bundle and scene its table entry
// must hold. The recorded name is separate because it is not the scene's in every case.
struct SceneCommandCase {
  const char* command;
  const char* recorded;
  const char* bundle;
  const char* scene;
};

class GlobeSceneCommand : public GlobeFixture,
                          public ::testing::WithParamInterface<SceneCommandCase> {};

// Checks the table entry first and then the call that uses the command, so a failure shows whether
// the lookup or the recording is wrong.
TEST_P(GlobeSceneCommand, RecordsItsNameAndNamesBundleAndScene) {
  const auto& c = GetParam();
  const auto* entry = GlobeSceneCommands::Find(c.command);
  // An unknown command gives a null entry, which the lines below must not follow.
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->bundle, c.bundle);
  EXPECT_EQ(entry->scene, c.scene);
  EXPECT_TRUE(gc->LoadGlobeScene(c.command));
  EXPECT_EQ(ado->m_SceneName, c.recorded);
}

// The command serves as the test's name, which works because it consists of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(
    Commands, GlobeSceneCommand,
    ::testing::Values(
        SceneCommandCase{"LoadEarth2K", "globe_2K", "loader_globe_2k", "globe_2K"},
        SceneCommandCase{"LoadEarth8KBorders", "globeBorders_8K", "loader_globeborders_8k",
                         "globeBorders_8K"},
        SceneCommandCase{"LoadEarth4KSea", "globeSea_4K", "loader_globesea_4k", "globeSea_4K"},
        // The ASTER scenes record their bundle's name, which the return to the menu unloads.
        SceneCommandCase{"LoadASTER4K", "loader_globe_aster_4k", "loader_globe_aster_4k",
                         "globe_ASTER_4K"}),
    [](const auto& info) { return std::string(info.param.command); });

// Commands must match in full and in case: a missing size, lower case and an unlisted size are all
// refused. "EnterGlobe2K" is a valid command, but for EnterGlobeScene and not for this table.
TEST_F(EnterGlobeSceneTest, OtherCommandsAreNotGlobeScenes) {
  ado->m_SceneName = "";
  for (const char* command : {"LoadEarth", "loadearth2k", "LoadASTER16K", "EnterGlobe2K"})
    EXPECT_FALSE(gc->LoadGlobeScene(command)) << command;
  // The name was cleared at the start, so this shows that a refused command records nothing.
  EXPECT_EQ(ado->m_SceneName, "");
  // Pins the size of the table, so adding or removing a command means changing this number too.
  EXPECT_EQ(GlobeSceneCommands::All().size(), 13u);
}

}  // namespace
}  // namespace kst::test
