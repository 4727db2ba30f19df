// The options of a 3D region in each language, clicked as a person does: the region opened from
// the main menu's region list and its Options in English, then back to the menu, another language
// chosen in the language panel and the region opened again: every label of the region's options
// reads in that language (none shows what it shows in English), with no id left unresolved.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GlobeViewWalk.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr std::string_view kRegionOptions = "Root/CanvasInGameMenu/MenuOptionsTiles";
constexpr const char* kOptionsButton = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions";
constexpr const char* kMenuButton = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonMainMenu";
constexpr const char* kRegionButton =
    "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/SlideViewTileMenu/ButtonLoadTileDemo1";

class RegionLanguageWalk : public ContentMenuWalk,
                           public ::testing::WithParamInterface<const char*> {
 protected:
  // Opens Sicily from the region list (opening the list first when it is closed) and its
  // options; the labels they show, by path.
  std::map<std::string, std::string> RegionOptionsTexts() {
    std::vector<std::string> taps = {"SlideViewTileMenu/ButtonLoadTileDemo1"};
    if (!ui.Shown(kRegionButton))
      taps.insert(taps.begin(), {"SlideViewMainMenu/TabTileDemo", "GroupTileViewer/Selection"});
    EXPECT_TRUE(OpenViewFromMenu(scene, ui, taps));
    EXPECT_TRUE(ui.Tap(kOptionsButton));
    EXPECT_TRUE(ui.Shown(std::string(kRegionOptions)));
    std::map<std::string, std::string> texts;
    for (const ShownText& t : ui.ShownTexts())
      if (t.path.starts_with(kRegionOptions)) texts[t.path] = t.text;
    return texts;
  }
};

TEST_P(RegionLanguageWalk, TheRegionsOptionsReadInTheChosenLanguage) {
  const std::map<std::string, std::string> english = RegionOptionsTexts();
  ASSERT_GE(english.size(), 8u) << "the title, three toggles and five sliders";
  ASSERT_TRUE(ui.Tap(kOptionsButton));
  ASSERT_TRUE(ui.Tap(kMenuButton));
  ASSERT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.InMainMenu()); }));
  ASSERT_TRUE(ui.Tap("Root/CanvasMainMenu/UISymbolLine/ButtonLanguage"));
  ASSERT_TRUE(
      ui.Tap(std::string("Root/CanvasMainMenu/PanelLanguageSelection/Language") + GetParam()));

  const std::map<std::string, std::string> chosen = RegionOptionsTexts();
  EXPECT_EQ(chosen.size(), english.size());
  for (const auto& [path, text] : chosen) {
    const auto in = english.find(path);
    if (in != english.end()) EXPECT_NE(text, in->second) << path << " stays English";
  }
  EXPECT_TRUE(ui.NoneUntranslated());
}

INSTANTIATE_TEST_SUITE_P(Languages, RegionLanguageWalk,
                         ::testing::Values("DE", "ES", "FR", "PT", "IT"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kst::test
