// The main menu's page buttons (manual, project page, privacy policy) clicked as a person does:
// the page goes to the desktop's browser, and when no browser can be started, or the desktop's
// opener finds none, the person reads a line that says so (for six seconds) instead of nothing
// happening.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/BuildSettings.h"
#include "platform/device/RecordingBrowser.h"
#include "platform/device/XdgOpenBrowser.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr const char* kNotice = "Root/CanvasLoadingScreen/Notice";

// What the desktop does with the page: a browser opens it, no opener can be started, or the
// opener starts and then finds no browser (xdg-open on a desktop without one).
enum class Desktop { Opens, NoOpener, OpenerFails };

struct PageCase {
  std::string name;
  const char* button;   // in the symbol line
  const char* setting;  // the page's build setting (English)
  Desktop desktop;
};

std::vector<PageCase> AllPages() {
  std::vector<PageCase> cases;
  for (const auto& [button, setting] :
       std::vector<std::pair<const char*, const char*>>{{"ButtonManual", "ManualPageEN"},
                                                        {"ButtonProjectPage", "ProjectPageEn"},
                                                        {"ButtonPrivacyPolicy", "PrivacyPolicyEn"}})
    for (const auto& [desktop, name] : std::vector<std::pair<Desktop, const char*>>{
             {Desktop::Opens, " Opened"},
             {Desktop::NoOpener, " NoBrowser"},
             {Desktop::OpenerFails, " OpenerFindsNoBrowser"}})
      cases.push_back({std::string(button) + name, button, setting, desktop});
  return cases;
}

class ExternalPagesWalk : public ::testing::TestWithParam<PageCase> {
 protected:
  void TearDown() override { Browser::SetCurrent(nullptr); }
};

TEST_P(ExternalPagesWalk, OpensThePageOrSaysThatItCant) {
  const PageCase& c = GetParam();
  RecordingBrowser recording;
  XdgOpenBrowser missing(std::vector<std::string>{"kestrane-no-such-opener"});
  XdgOpenBrowser failing(std::vector<std::string>{"false"});
  Browser* browsers[] = {&recording, &missing, &failing};
  Browser::SetCurrent(browsers[static_cast<int>(c.desktop)]);
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(1280, 720);
  ASSERT_TRUE(scene.LoadAndStartUp());
  const std::string address = BuildSettings::Global().GetString(c.setting);
  ASSERT_FALSE(address.empty());

  ASSERT_TRUE(ui.Tap(std::string("Root/CanvasMainMenu/UISymbolLine/") + c.button));
  if (c.desktop == Desktop::Opens) {
    EXPECT_EQ(recording.opened(), std::vector<std::string>{address});
    EXPECT_TRUE(ui.NotShown(kNotice));
    return;
  }
  // The opener that fails is known to have failed once it has ended, a few frames later.
  ASSERT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.Shown(kNotice)); }));
  EXPECT_TRUE(ui.OnScreen(kNotice));
  const Text* line = ui.Find(std::string(kNotice) + "/NoticeText")->GetComponent<Text>();
  EXPECT_NE(line->text.find(address), std::string::npos) << line->text;
  EXPECT_TRUE(ui.NoneUntranslated());
  scene.Step(200);  // 6.6 s
  EXPECT_TRUE(ui.NotShown(kNotice));
}

INSTANTIATE_TEST_SUITE_P(MainMenu, ExternalPagesWalk, ::testing::ValuesIn(AllPages()), CaseName());

}  // namespace
}  // namespace kst::test
