#pragma once

#include <vector>

#include "platform/math/Rect.h"
#include "platform/ui/Text.h"

namespace kst {

class FontLibrary;

// Where the glyphs of a text label go in its rectangle. Text is broken into lines at line
// breaks and, with wrapping, between words (a word longer than the line is broken between
// characters); the spaces at a wrap are dropped. Lines are aligned in the rectangle as the
// anchor says; with vertical truncation only the lines that fit wholly are kept. Best fit takes
// the largest whole font size from the minimum to the maximum at which every line fits the
// rectangle (the minimum when none does).
class TextLayout {
 public:
  struct Settings {
    std::vector<TextRun> runs;
    bool bold = false;  // the label's own style, on top of the runs'
    bool italic = false;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Text::HorizontalWrap horizontalOverflow = Text::HorizontalWrap::Wrap;
    Text::VerticalWrap verticalOverflow = Text::VerticalWrap::Truncate;
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    Rect rect;
  };
  struct Glyph {
    char32_t codePoint;
    int style;    // FontLibrary style: bit 0 bold, bit 1 italic
    Vec2 origin;  // pen position on the baseline, in the rectangle's space
  };
  struct Result {
    std::vector<Glyph> glyphs;  // spaces and line breaks left out
    int fontSize = 0;           // the size used (best fit: the one chosen)
    int lineCount = 0;          // lines shown
    float width = 0;            // of the widest line shown
    Vec2 end{0};                // pen position after the last character shown (a caret)
  };

  static Result Lay(const FontLibrary& fonts, const Settings& settings);
  // Settings read from a label (its runs, style, size, alignment, wrapping, best fit).
  static Settings From(const Text& text, const Rect& rect);
};

}  // namespace kst
