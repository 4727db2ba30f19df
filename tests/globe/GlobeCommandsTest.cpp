// The globe's commands as the interface sends them, through the dispatcher's table.
#include <gtest/gtest.h>

#include "globe/CamRotatorScript.h"
#include "globe/GlobeFixture.h"
#include "globe/GlobeSceneCommands.h"
#include "globe/RotatingCamera.h"
#include "platform/core/Log.h"
#include "ui/CommandTable.h"

namespace kst::test {
namespace {

using GlobeCommandsTest = GlobeFixture;

// Covers the round trip from the menu into the globe view and back. Entering stops the rotator,
// hands the camera to the user and swaps the menus; LoadMenu undoes all of that and clears the
// recorded scene name.
TEST_F(GlobeCommandsTest, EnterGlobeAndBackToTheMenuSwitchTheRotator) {
  auto* rotator = gc->UI_CamRotator->GetComponent<CamRotatorScript>();
  ASSERT_NE(rotator, nullptr);
  // Gives EnterGlobe2K a loaded library to remove. Without it, the check for GlobeBase alone would
  // hold even if the command destroyed nothing.
  ASSERT_TRUE(Arrive("MatLibrary_Aster4K"));
  ASSERT_TRUE(ado->GlobalCamera);
  EXPECT_FALSE(ado->GlobalCamera->m_CameraControl);
  gc->GUICommand("EnterGlobe2K");
  EXPECT_EQ(ado->m_SceneName, "EnterGlobe2K");
  EXPECT_FALSE(rotator->RotateMode);
  EXPECT_TRUE(ado->GlobalCamera->m_CameraControl);
  EXPECT_FALSE(gc->UI_MainMenu->activeSelf());
  EXPECT_TRUE(gc->UI_InGameMenu->activeSelf());
  scene.Step();
  EXPECT_EQ(LoadedLibraries(), std::vector<std::string>{"GlobeBase"});

  gc->GUICommand("LoadMenu");
  EXPECT_TRUE(rotator->RotateMode);
  EXPECT_FALSE(ado->GlobalCamera->m_CameraControl);
  EXPECT_EQ(ado->m_SceneName, "");
  EXPECT_TRUE(gc->UI_MainMenu->activeSelf());
  EXPECT_FALSE(gc->UI_InGameMenu->activeSelf());
}

TEST_F(GlobeCommandsTest, EveryGlobeCommandIsInTheTable) {
  const CommandTable& table = CommandTable::Main();
  // EXPECT rather than ASSERT lets the loop go on, so one run reports each missing command by
  // name.
  for (const char* command : {"EnterGlobe2K", "EnterGlobe4K", "EnterGlobe8K"})
    EXPECT_TRUE(table.Handles(command)) << command;
  for (const auto& entry : GlobeSceneCommands::All())
    EXPECT_TRUE(table.Handles(entry.command)) << entry.command;
}

// The recorded name need not resemble the command: LoadASTER8K records loader_globe_aster_8k.
TEST_F(GlobeCommandsTest, AGlobeSceneCommandRecordsItsName) {
  gc->GUICommand("LoadASTER8K");
  EXPECT_EQ(ado->m_SceneName, "loader_globe_aster_8k");
  gc->GUICommand("LoadEarth2KSeaTutorial");
  EXPECT_EQ(ado->m_SceneName, "globeSea_2K");
}

// A click on "Globe" while start-up still waits for the content server: the change waits for the
// working materials start-up makes, then applies the built-in library, with nothing logged.
TEST(GlobeCommandsBeforeStartUp, EnterGlobe2KWaitsForStartUpThenAppliesTheBuiltInLibrary) {
  // A plain TEST, because GlobeFixture's SetUp steps through start-up and would leave nothing to
  // wait for.
  Log::SetEcho(false);
  MainScene scene;
  scene.ServeNoBundles();
  scene.Load();
  scene.Step();
  ApplicationData* ado = ApplicationData::GetADO();
  ASSERT_NE(ado, nullptr);
  ASSERT_FALSE(ado->startUpDone()) << "start-up ended in its first frame; nothing to wait for";
  ado->GetComponent<GUIControl>()->GUICommand("EnterGlobe2K");
  // The name is recorded at once, even though the texture change itself still waits.
  EXPECT_EQ(ado->m_SceneName, "EnterGlobe2K");
  ASSERT_TRUE(scene.StartUp());
  // Frames for the waiting change to run once start-up has ended.
  scene.Step(2);
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
  ASSERT_TRUE(ado->GlobeMat1);
  EXPECT_TRUE(ado->GetComponent<GUIControl>()->UI_InGameMenu->activeSelf());
}

}  // namespace
}  // namespace kst::test
