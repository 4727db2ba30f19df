/*
 * Checks that the node called ADO carries both the application's state and its controller, and
 * that the controller picks the settings directory from the platform. The scene tests load the
 * main scene and reach both components through ApplicationData::GetADO. The platform cases build a
 * bare node instead, under an Environment that they put in place first. The current Environment is
 * shared by the whole process, so those cases save it and put it back once their engine is gone.
 */
#include "core/ApplicationData.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

TEST(ApplicationDataTest, TheMainSceneHoldsTheStateAndTheControllerOnADO) {
  MainScene scene;
  scene.Load();
  ApplicationData* ado = ApplicationData::GetADO();
  ASSERT_NE(ado, nullptr) << ::testing::PrintToString(Log::ErrorLines());
  EXPECT_EQ(ado->node()->name(), "ADO");
  EXPECT_NE(ado->node()->GetComponent<GUIControl>(), nullptr);
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
  // Every language slot starts empty.
  for (const auto& table : ado->LokaHT) EXPECT_FALSE(table.has_value());
}

// The name alone is not enough: the lookup gives null with no ADO node at all, and also for an ADO
// node that lacks the ApplicationData component.
TEST(ApplicationDataTest, WithoutAnADONodeThereIsNoState) {
  Engine engine;
  EXPECT_EQ(ApplicationData::GetADO(), nullptr);
  Node::Create("ADO");
  EXPECT_EQ(ApplicationData::GetADO(), nullptr);
}

TEST(GUIControlTest, SetUpFindsTheStateAndTheSettingsDirectory) {
  MainScene scene;
  scene.Load();
  auto* gc = ApplicationData::GetADO()->node()->GetComponent<GUIControl>();
  EXPECT_EQ(gc->m_FilePath, scene.dataDir() + "/");
  EXPECT_FALSE(gc->GlobeRotation) << "the main scene starts with the rotate option off";
  EXPECT_FLOAT_EQ(gc->speed, 10);
}

// Where the settings file goes, by platform.
struct SettingsDirectoryCase {
  const char* name;
  RuntimePlatform platform;
  const char* dataPath;
  const char* persistentDataPath;
  const char* directory;
};

class SettingsDirectory : public ::testing::TestWithParam<SettingsDirectoryCase> {};

TEST_P(SettingsDirectory, FollowsThePlatform) {
  const SettingsDirectoryCase& c = GetParam();
  const Environment previous = Environment::Current();
  Environment environment =
      Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
  environment.SetPlatform(c.platform);
  environment.SetDataPath(c.dataPath);
  environment.SetPersistentDataPath(c.persistentDataPath);
  // The environment must be current before the components are added, because the path is read
  // straight after AddComponent, with no step in between.
  Environment::SetCurrent(environment);
  {
    // The inner scope ends the engine and its nodes before the previous environment returns. A
    // wrong path is only an EXPECT failure, so the restore below is still reached.
    Engine engine;
    Node* ado = Node::Create("ADO");
    ado->AddComponent<ApplicationData>();
    auto* gc = ado->AddComponent<GUIControl>();
    EXPECT_EQ(gc->m_FilePath, c.directory);
  }
  Environment::SetCurrent(previous);
}

// Linux and the Windows player use the data path plus a slash, Android and the iPhone the
// persistent path plus a slash. In the Windows editor the closing Assets gives way to Data and two
// slashes.
INSTANTIATE_TEST_SUITE_P(
    Platforms, SettingsDirectory,
    ::testing::Values(
        SettingsDirectoryCase{"Linux", RuntimePlatform::Linux, "/home/ana/.local/share/kestrane",
                              "/ignored", "/home/ana/.local/share/kestrane/"},
        // The Linux data directory keeps an "Assets" in its name.
        SettingsDirectoryCase{"LinuxPathWithAssets", RuntimePlatform::Linux, "/srv/Assets/kestrane",
                              "/ignored", "/srv/Assets/kestrane/"},
        SettingsDirectoryCase{"Android", RuntimePlatform::Android, "/data/app/base.apk",
                              "/storage/emulated/0/Android/data/kestrane/files",
                              "/storage/emulated/0/Android/data/kestrane/files/"},
        SettingsDirectoryCase{"IPhone", RuntimePlatform::IPhone, "/var/app/Kestrane.app/Data",
                              "/var/mobile/Documents", "/var/mobile/Documents/"},
        SettingsDirectoryCase{"WindowsEditor", RuntimePlatform::WindowsEditor,
                              "C:/Projects/Kestrane/Assets", "/ignored",
                              "C:/Projects/Kestrane/Data//"},
        SettingsDirectoryCase{"WindowsPlayer", RuntimePlatform::WindowsPlayer,
                              "C:/Games/Kestrane_Data", "/ignored", "C:/Games/Kestrane_Data/"}),
    test::CaseName());

}  // namespace
}  // namespace kst::test
