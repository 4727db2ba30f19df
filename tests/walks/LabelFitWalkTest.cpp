// Every label of every screen fits its box, glyph by glyph, in all six languages and at three
// window sizes: laid out with the program's own fonts and text layout, nothing is cut off (no
// line dropped, nothing wider or taller than the box) and no word is broken between letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/FontLibrary.h"
#include "app/render/TextLayout.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr std::string_view kContent = "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/";
constexpr const char* kBar = "Root/CanvasInGameMenu/UI_InGameMenu/";

// The code completes the path of the button that SetUp taps: "DE" gives
// PanelLanguageSelection/LanguageDE.
struct Language {
  const char* name;
  const char* code;  // of its button in the language panel
};
constexpr Language kLanguages[] = {{"German", "DE"}, {"English", "EN"},    {"Spanish", "ES"},
                                   {"French", "FR"}, {"Portuguese", "PT"}, {"Italian", "IT"}};
struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}};

struct FitCase {
  std::string name;
  Language language;
  Size size;
};

// Pairs each language with each size, six by three, so 18 cases. The names join both, as in
// "German800x600".
std::vector<FitCase> FitCases() {
  std::vector<FitCase> cases;
  for (const Language& l : kLanguages)
    for (const Size& s : kSizes)
      cases.push_back(
          {std::string(l.name) + std::to_string(s.width) + "x" + std::to_string(s.height), l, s});
  return cases;
}

// What does not fit in a label, or empty when it all fits.
std::string Misfit(const FontLibrary& fonts, const Text& text) {
  const auto* rect = text.GetComponent<RectTransform>();
  // A label without a RectTransform has no box to overflow, so it counts as fitting.
  if (!rect) return {};
  const Rect box = rect->rect();
  const TextLayout::Settings settings = TextLayout::From(text, box);
  const TextLayout::Result laid = TextLayout::Lay(fonts, settings);
  // The characters of the text as laid out (rich-text tags are not characters).
  std::u32string chars;
  // Utf8::Next moves `pos` on by itself, which is why the inner loop has no increment. Carriage
  // returns are dropped here so that they are not counted as letters below.
  for (const TextRun& run : settings.runs)
    for (size_t pos = 0; pos < run.text.size();)
      if (const char32_t c = Utf8::Next(run.text, pos); c != U'\r') chars += c;
  size_t letters = 0;
  for (const char32_t c : chars) letters += (c != U' ' && c != U'\n' && c != U'\t');
  // Counts on the layout giving one glyph to each character that is not a space, line break or
  // tab. Fewer glyphs than that means that some of the text was left out.
  if (laid.glyphs.size() < letters)
    return "cut off (" + std::to_string(laid.glyphs.size()) + " of " + std::to_string(letters) +
           " letters shown)";
  // Half a unit of slack, here and for the height, keeps rounding from failing a label that just
  // fits.
  if (laid.width > box.width + 0.5f)
    return "wider than its box (" + std::to_string(laid.width) + " > " + std::to_string(box.width) +
           ")";
  const float size = float(laid.fontSize);
  // The first line takes ascender plus descender, and each further line adds one line step scaled
  // by the label's spacing. Three lines are therefore one glyph height plus two steps, and no
  // lines give 0.
  const float height = laid.lineCount > 0 ? (fonts.ascender() + fonts.descender()) * size +
                                                fonts.lineHeight() * size * settings.lineSpacing *
                                                    float(laid.lineCount - 1)
                                          : 0;
  if (height > box.height + 0.5f)
    return "taller than its box (" + std::to_string(height) + " > " + std::to_string(box.height) +
           ")";
  // A line that ends inside a word.
  size_t g = 0;
  // Walks characters and glyphs in step: `i` moves over every character, `g` only over letters,
  // because blanks have no glyph. In "ab c", a and b compare glyphs 0 and 1; b is followed by a
  // space, so nothing is compared, and `g` moves on to 2, the glyph of c. Counting blanks in `g`
  // would shift every later comparison.
  for (size_t i = 0; i + 1 < chars.size() && g + 1 < laid.glyphs.size(); ++i) {
    const bool letter = chars[i] != U' ' && chars[i] != U'\n' && chars[i] != U'\t';
    if (!letter) continue;
    const bool nextLetter = chars[i + 1] != U' ' && chars[i + 1] != U'\n' && chars[i + 1] != U'\t';
    // Two letters with no blank between them must share a baseline; a different y means that the
    // line was wrapped inside the word.
    if (nextLetter && laid.glyphs[g + 1].origin.y != laid.glyphs[g].origin.y)
      return "a word is broken between its letters";
    ++g;
  }
  return {};
}

class LabelFitWalk : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    // A skip or a fatal failure in SetUp keeps the test body from running, so the body can rely on
    // the main menu being open in the case's language.
    if (!fonts.loaded()) GTEST_SKIP() << "the fonts are missing";
    const FitCase& c = GetParam();
    ui.SetScreen(c.size.width, c.size.height);
    ASSERT_TRUE(scene.LoadAndStartUp());
    ASSERT_TRUE(ui.Tap("Root/CanvasMainMenu/UISymbolLine/ButtonLanguage"));
    ASSERT_TRUE(ui.Tap(std::string("Root/CanvasMainMenu/PanelLanguageSelection/Language") +
                       c.language.code));
  }
  // Every label shown now fits; `screen` names the screen in the failures.
  void ExpectAllFit(const std::string& screen) {
    // Comes before any box is read, so that the measurements use up-to-date rectangles.
    Canvas::ForceUpdateCanvases();
    int checked = 0;
    for (const ShownText& shown : ui.ShownTexts()) {
      const Node* node = ui.Find(shown.path);
      const Text* text = node ? node->GetComponent<Text>() : nullptr;
      const Canvas* canvas = node ? node->GetComponentInParent<Canvas>() : nullptr;
      // Labels on world-space canvases are passed over and do not count towards `checked`.
      if (!text || !canvas || canvas->renderMode == Canvas::RenderMode::WorldSpace) continue;
      const std::string misfit = Misfit(fonts, *text);
      // An expectation rather than an assertion, so one run reports every misfit of the screen and
      // goes on to the next screen.
      EXPECT_TRUE(misfit.empty()) << screen << ": " << shown.path << " \"" << shown.text
                                  << "\": " << misfit;
      ++checked;
    }
    // Without this minimum, a screen where no label was found would pass with nothing measured.
    EXPECT_GE(checked, 5) << screen << ": the labels of the screen were looked at";
  }

  FontLibrary fonts{KST_FONT_DIR};
  // Must stay declared before `ui`, which is built from it: members are initialised in the order
  // of their declaration.
  MainScene scene;
  ClickThrough ui{scene};
};

TEST_P(LabelFitWalk, EveryLabelFitsItsBox) {
  const std::string content(kContent);
  for (const char* tab :
       {"TabTutorial", "TabBorderless", "TabBorders", "TabWaterless", "TabASTER", "TabTileDemo"}) {
    ASSERT_TRUE(ui.Tap(content + "SlideViewMainMenu/" + tab));
    ExpectAllFit(std::string("main menu, ") + tab);
  }
  // Choosing the language in SetUp closed this panel, so it is opened again to be measured, now in
  // the chosen language.
  ASSERT_TRUE(ui.Tap("Root/CanvasMainMenu/UISymbolLine/ButtonLanguage"));
  ExpectAllFit("language panel");
  ui.PressEscape();
  ASSERT_TRUE(ui.Tap("Root/CanvasMainMenu/UISymbolLine/UI_ButtonCache"));
  ExpectAllFit("storage panel");
  ui.PressEscape();
  // The loop above ended on TabTileDemo, so the first tab is chosen again before the globe view is
  // entered.
  ASSERT_TRUE(ui.Tap(content + "SlideViewMainMenu/TabTutorial"));
  ASSERT_TRUE(ui.Tap(content + "ButtonGlobe"));
  ExpectAllFit("globe view");
  ASSERT_TRUE(ui.Tap(std::string(kBar) + "ButtonOptions"));
  ExpectAllFit("options");
  ASSERT_TRUE(ui.Tap(std::string(kBar) + "UI_PanelGlobeMapSelectionSymbol"));
  ExpectAllFit("map styles");
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFitWalk, ::testing::ValuesIn(FitCases()), CaseName());

}  // namespace
}  // namespace kst::test
