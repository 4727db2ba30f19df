// The content-download widgets of the main scene layout, as the program loads it.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

TEST(ContentDownloadLayout, TheMainSceneLinksTheCacheLabelsAndTheRegionWidgets) {
  Log::SetEcho(false);
  MainScene scene;
  scene.Load();
  Node* ado = scene.engine().Find("ADO");
  ASSERT_NE(ado, nullptr);
  GUIControl* gui = ado->GetComponent<GUIControl>();
  ASSERT_NE(gui, nullptr);
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
  ASSERT_TRUE(gui->UI_ButtonCache);
  EXPECT_NE(gui->UI_ButtonCache->GetComponentInChildren<Text>(), nullptr);
  ASSERT_TRUE(gui->TestText);
  // Region widgets start hidden, the scene loader shows them.
  for (const Ref<Node>* hidden :
       {&gui->UISymbolGoogleMaps, &gui->TileCurvedSwitcherPanel, &gui->PanelOneFingerControl,
        &gui->DisplayDownload, &gui->HeightGradientDisplay}) {
    ASSERT_TRUE(*hidden);
    EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name();
  }
  EXPECT_TRUE(gui->TileCurvedSwitcher);
  EXPECT_TRUE(gui->DisplayAppLevel);
  EXPECT_TRUE(gui->TextCopyright);
  EXPECT_TRUE(gui->UI_PanelGlobeMapSelectionSymbol);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace kst::test
