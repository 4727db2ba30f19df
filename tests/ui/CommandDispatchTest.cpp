// The dispatcher as a whole on the real main scene.
#include "DispatcherScene.h"
#include "platform/core/Log.h"
#include "platform/scenefile/StateDump.h"
#include "platform/ui/CommandSink.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "ui/CommandTable.h"

namespace kst::test {
namespace {

using CommandDispatchTest = DispatcherScene;

TEST_F(CommandDispatchTest, TheControllerIsTheCommandSinkWhileItIsActive) {
  Start();
  EXPECT_EQ(CommandSink::Current(), &gc());
  CommandSink::Dispatch("SelectLanguage");
  EXPECT_TRUE(Shown("Root/CanvasMainMenu/PanelLanguageSelection"));
  gc().SetEnabled(false);
  EXPECT_EQ(CommandSink::Current(), nullptr);
  gc().SetEnabled(true);
  EXPECT_EQ(CommandSink::Current(), &gc());
}

// Near misses of real commands do nothing at all: no widget, field, file, event or page changes.
TEST_F(CommandDispatchTest, CommandsMatchExactlyAndCaseSensitively) {
  Start();
  const auto before = StateDump::Build(Engine::Get())["nodes"];
  for (const char* near : {"loadmenu", "LOADMENU", "Loadmenu", "LoadMenu ", " LoadMenu", "LoadMen",
                           "abortdownload", "selectLanguage", "SelectLanguage\n",
                           "ShowCacheSetting", "endtutorial", "VisitVandrel2", "", "Unknown"})
    Send(near);
  EXPECT_EQ(StateDump::Build(Engine::Get())["nodes"], before);
  EXPECT_FALSE(SettingsWritten());
  EXPECT_TRUE(EventNames().empty());
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Every command of the table runs on the main scene without a single error: the layout assigns
// every widget that the commands touch. (The developer captures write into the working
// directory: here one of the test's own.)
TEST_F(CommandDispatchTest, EveryCommandRunsCleanlyOnTheMainScene) {
  const TempDir dir;
  const WorkingDirectory inDir(dir.path());
  scene.environment().SetPlatform(RuntimePlatform::Android);
  Start();
  for (const CommandEntry& entry : CommandTable::Main().Sequence()) {
    Send(entry.command);
    EXPECT_EQ(Errors(), std::vector<std::string>{}) << entry.command;
    Log::Clear();
  }
}

}  // namespace
}  // namespace kst::test
