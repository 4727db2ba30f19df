#include "core/ApplicationData.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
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
  EXPECT_TRUE(gc->GlobeRotation);
  EXPECT_FLOAT_EQ(gc->speed, 10);
}

}  // namespace
}  // namespace kst::test
