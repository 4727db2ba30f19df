// The language panel for each language, clicked as a person does: the button of a language
// closes the panel, stores the choice, and every label of the main menu, the globe view, its
// options and its map-style panel reads in that language afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "platform/ui/Text.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr const char* kLanguageButton = "Root/CanvasMainMenu/UISymbolLine/ButtonLanguage";
constexpr const char* kLanguagePanel = "Root/CanvasMainMenu/PanelLanguageSelection";
constexpr const char* kGlobeButton =
    "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe";
constexpr const char* kOptions = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions";
constexpr const char* kMaps = "Root/CanvasInGameMenu/UI_InGameMenu/UI_PanelGlobeMapSelectionSymbol";

// The labels that the program writes itself, and the names that stay the same in every language.
const std::vector<std::string> kWrittenByCode = {
    "/TimeDisplay",
    "/OptionsSliderSunRotationSpeedText",
    "/OptionsSliderDateText",
    "/OptionsSliderTimeZoneText",
    "/PanelLanguageSelection/LanguageDE/Label",
    "/PanelLanguageSelection/LanguageEN/Label",
    "/PanelLanguageSelection/LanguageES/Label",
    "/PanelLanguageSelection/LanguageFR/Label",
    "/PanelLanguageSelection/LanguagePT/Label",
    "/PanelLanguageSelection/LanguageIT/Label",
    "/UI_SymbolVandrel/Label",
    "/UI_SymbolOstrik/Label",
};

struct LanguageCase {
  const char* code;
  int index;
  const char* globe;    // the globe button's label in the language
  const char* options;  // the options button's label
};

constexpr LanguageCase kLanguages[] = {
    {"DE", 0, "Globus", "Optionen"},
    {"EN", 1, "Globe", "Options"},
    {"ES", 2, "Globo terráqueo", "Opciones"},
    {"FR", 3, "Globe", "Options"},
    {"PT", 4, "Globo", "Opções"},
    {"IT", 5, "Globo", "Opzioni"},
};

std::string LabelOf(const ClickThrough& ui, const std::string& button) {
  const Node* label = ui.Find(button + "/Label");
  const Text* text = label ? label->GetComponent<Text>() : nullptr;
  return text ? text->text : "(no label)";
}

class LanguageWalk : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageWalk, EveryScreenReadsInTheChosenLanguage) {
  const LanguageCase& c = GetParam();
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(1280, 720);
  ASSERT_TRUE(scene.LoadAndStartUp());
  ASSERT_TRUE(ui.Tap(kLanguageButton));
  ASSERT_TRUE(ui.Tap(std::string(kLanguagePanel) + "/Language" + c.code));

  const ApplicationData* ado = ApplicationData::GetADO();
  EXPECT_EQ(ado->SelectedLanguage, c.code);
  EXPECT_EQ(ado->language, c.index);
  EXPECT_TRUE(ui.NotShown(kLanguagePanel));
  // The choice made in the panel is stored.
  EXPECT_NE(scene.ReadSettings().find("SelectedLanguage=" + std::to_string(c.index)),
            std::string::npos)
      << scene.ReadSettings();
  EXPECT_TRUE(ui.InMainMenu());
  EXPECT_EQ(LabelOf(ui, kGlobeButton), c.globe);
  EXPECT_TRUE(ui.NoneUntranslated());
  EXPECT_TRUE(ui.AllCarryTextIds(kWrittenByCode));

  ASSERT_TRUE(ui.Tap(kGlobeButton));
  EXPECT_TRUE(ui.InGlobeView());
  EXPECT_EQ(LabelOf(ui, kOptions), c.options);
  ASSERT_TRUE(ui.Tap(kOptions));
  EXPECT_TRUE(ui.Shown("Root/CanvasInGameMenu/MenuOptions"));
  EXPECT_TRUE(ui.NoneUntranslated());
  EXPECT_TRUE(ui.AllCarryTextIds(kWrittenByCode));
  ASSERT_TRUE(ui.Tap(kMaps));
  EXPECT_TRUE(ui.Shown("Root/CanvasInGameMenu/UI_InGameMenu/UI_PanelGlobeMapSelection"));
  EXPECT_TRUE(ui.NoneUntranslated());
  EXPECT_TRUE(ui.AllCarryTextIds(kWrittenByCode));
}

INSTANTIATE_TEST_SUITE_P(LanguagePanel, LanguageWalk, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace kst::test
