/*
 * Checks how text is broken into lines, aligned, styled and sized, and what the fonts offer for
 * it. Most layout tests go through Lay, which fills the settings and returns the placed glyphs;
 * expected positions come from the same fonts' advances and line metrics, so few font measures are
 * written out as numbers. The fonts are loaded once for the suite, and the last test makes its own
 * library to see a failed load.
 */
#include "app/render/TextLayout.h"

#include <gtest/gtest.h>

#include "app/render/FontLibrary.h"
#include "platform/core/Log.h"
#include "platform/ui/IconSymbols.h"

namespace kst {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fonts_ = std::make_unique<FontLibrary>(KST_FONT_DIR); }
  static void TearDownTestSuite() { fonts_.reset(); }

  TextLayout::Result Lay(const std::string& text, Rect rect,
                         TextAnchor anchor = TextAnchor::UpperLeft, int size = 20) {
    TextLayout::Settings s;
    s.runs = Text::ParseRichText(text);
    s.fontSize = size;
    s.alignment = anchor;
    s.rect = rect;
    // Kept so that a test can change one setting and lay the same text out again.
    settings = s;
    return TextLayout::Lay(*fonts_, s);
  }
  static float Width(const std::string& text, int style = 0, float size = 20) {
    float w = 0;
    // Advances are per unit of font size, hence the factor. Each byte is taken as one character,
    // so only ASCII text is measured rightly; the cast stops a signed char from turning negative.
    for (char c : text) w += fonts_->Advance(style, static_cast<unsigned char>(c)) * size;
    return w;
  }

  static inline std::unique_ptr<FontLibrary> fonts_;
  TextLayout::Settings settings;
};

TEST_F(TextLayoutTest, EveryNamedSymbolHasAGlyphInTheIconFont) {
  ASSERT_TRUE(fonts_->iconsLoaded());
  for (const IconSymbol& s : IconSymbols::All()) {
    EXPECT_TRUE(fonts_->HasGlyph(0, s.codePoint)) << s.name;
    EXPECT_GT(fonts_->Advance(0, s.codePoint), 0.3f) << s.name;
  }
  // The same code point in bold comes from the icon font too; letters stay DejaVu's.
  EXPECT_EQ(fonts_->Advance(1, 0xF0AC), fonts_->Advance(0, 0xF0AC));
  EXPECT_FALSE(fonts_->HasGlyph(0, 0xF0AB + 0x300));
  EXPECT_TRUE(fonts_->HasGlyph(0, U'A'));
  EXPECT_FALSE(IconSymbols::Find("no-such-symbol"));
  EXPECT_EQ(IconSymbols::Text("globe"), "\xEF\x82\xAC");
}

TEST_F(TextLayoutTest, TheDejaVuFacesAreThere) {
  ASSERT_TRUE(fonts_->loaded());
  // Bold is wider than regular; an "i" narrower than an "m".
  EXPECT_GT(fonts_->Advance(1, U'm'), fonts_->Advance(0, U'm'));
  EXPECT_LT(fonts_->Advance(0, U'i'), fonts_->Advance(0, U'm'));
  EXPECT_GT(fonts_->lineHeight(), 1.0f);
  // The descender counts as a positive distance below the baseline, which the bottom alignment
  // test relies on too.
  EXPECT_NEAR(fonts_->ascender() + fonts_->descender(), 1.1f, 0.1f);
}

TEST_F(TextLayoutTest, WrapsBetweenWordsAndAtLineBreaks) {
  const float oneWord = Width("Berlin");
  // Two units to spare let one word fit despite rounding, but not a space and a second word.
  const Rect narrow{0, 0, oneWord + 2, 200};
  auto r = Lay("Berlin Berlin\nBerlin", narrow);
  EXPECT_EQ(r.lineCount, 3);
  ASSERT_EQ(r.glyphs.size(), 18u);           // the spaces are not glyphs
  EXPECT_FLOAT_EQ(r.glyphs[6].origin.x, 0);  // the second word starts the second line
  EXPECT_LT(r.glyphs[6].origin.y, r.glyphs[0].origin.y);
  // y grows upwards, so a later line has the smaller y, one line height times the font size of 20
  // lower.
  EXPECT_NEAR(r.glyphs[0].origin.y - r.glyphs[6].origin.y, fonts_->lineHeight() * 20, 1e-3);
  // Without wrapping only the line break breaks.
  settings.horizontalOverflow = Text::HorizontalWrap::Overflow;
  EXPECT_EQ(TextLayout::Lay(*fonts_, settings).lineCount, 2);
  // A word longer than the line is cut between characters.
  r = Lay("Berlinberlinberlin", narrow);
  // Eighteen letters at six to a line: the two spare units are too little for a seventh.
  EXPECT_EQ(r.lineCount, 3);
}

TEST_F(TextLayoutTest, AlignsInTheRectangle) {
  // The box runs from -100 to 100 across and from -50 to 50 upwards, so centred text starts at -w
  // / 2 and right-aligned text at 100 - w.
  const Rect box{-100, -50, 200, 100};
  const float w = Width("Rome");
  struct Case {
    TextAnchor anchor;
    float firstX;
  };
  for (const Case& c : {Case{TextAnchor::UpperLeft, -100}, Case{TextAnchor::MiddleCenter, -w / 2},
                        Case{TextAnchor::LowerRight, 100 - w}}) {
    const auto r = Lay("Rome", box, c.anchor);
    ASSERT_FALSE(r.glyphs.empty());
    EXPECT_NEAR(r.glyphs[0].origin.x, c.firstX, 0.01f) << static_cast<int>(c.anchor);
  }
  // Vertically: the top line's ascent touches the top; the bottom line's descent the bottom.
  EXPECT_NEAR(Lay("Rome", box, TextAnchor::UpperLeft).glyphs[0].origin.y,
              50 - fonts_->ascender() * 20, 0.01f);
  EXPECT_NEAR(Lay("Rome", box, TextAnchor::LowerLeft).glyphs[0].origin.y,
              -50 + fonts_->descender() * 20, 0.01f);
}

TEST_F(TextLayoutTest, RichTextBoldIsWiderAndStyledGlyphByGlyph) {
  const auto plain = Lay("Oslo", {0, 0, 500, 50});
  const auto bold = Lay("<b>Oslo</b> x", {0, 0, 500, 50});
  EXPECT_EQ(bold.glyphs[0].style, 1);
  EXPECT_EQ(bold.glyphs.back().style, 0);
  // Glyph 3 is the last letter of the word in both; the three wider bold letters before it push it
  // to the right.
  EXPECT_GT(bold.glyphs[3].origin.x, plain.glyphs[3].origin.x);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFitsAndTruncationDropsLines) {
  TextLayout::Settings s;
  s.runs = {{"Madrid"}};
  s.bestFit = true;
  s.minSize = 8;
  s.maxSize = 60;
  // Width grows in proportion to size, so 31 would need about 3% more room than 30, far beyond the
  // 0.1 to spare. The height of 200 sets no limit here.
  s.rect = {0, 0, Width("Madrid", 0, 30) + 0.1f, 200};
  const auto r = TextLayout::Lay(*fonts_, s);
  EXPECT_EQ(r.fontSize, 30);
  EXPECT_EQ(r.lineCount, 1);
  // Nothing fits: the minimum size.
  s.rect.width = 1;
  EXPECT_EQ(TextLayout::Lay(*fonts_, s).fontSize, 8);
  // Two lines in a box for one: the second is dropped unless vertical overflow is allowed.
  s.bestFit = false;
  s.fontSize = 20;
  s.runs = {{"Lima\nQuito"}};
  // Each line is over 20 units high at this size, so two need more than 40 and cannot fit in 25.
  s.rect = {0, 0, 300, 25};
  EXPECT_EQ(TextLayout::Lay(*fonts_, s).lineCount, 1);
  s.verticalOverflow = Text::VerticalWrap::Overflow;
  EXPECT_EQ(TextLayout::Lay(*fonts_, s).lineCount, 2);
}

TEST_F(TextLayoutTest, BrokenUtf8AndEmptyTextLayOutSafely) {
  // C3 opens a two-byte sequence, but 28 cannot continue it, so C3 alone is replaced and '('
  // survives; FF is never valid in UTF-8.
  auto r = Lay(std::string("Z\xC3\x28\xFF"), {0, 0, 300, 50});
  EXPECT_EQ(r.glyphs.size(), 4u);  // Z, two replacement characters, '('
  r = Lay("", {0, 0, 300, 50});
  EXPECT_TRUE(r.glyphs.empty());
  EXPECT_EQ(r.end.x, 0);
}

TEST(FontLibraryTest, AMissingFontFolderIsAnErrorAndTextTakesNoRoom) {
  // The log is shared by all tests: clearing it makes the first error line this test's own, and
  // the echo is off only while the expected error is raised.
  Log::Clear();
  Log::SetEcho(false);
  FontLibrary none("no-such-folder");
  Log::SetEcho(true);
  EXPECT_FALSE(none.loaded());
  EXPECT_EQ(none.Advance(0, U'A'), 0);
  ASSERT_FALSE(Log::ErrorLines().empty());
  EXPECT_NE(Log::ErrorLines()[0].find("Fonts: can't read no-such-folder/DejaVuSans.ttf"),
            std::string::npos);
}

}  // namespace
}  // namespace kst
