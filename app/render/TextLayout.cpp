/*
 * Turns styled runs into pen positions for glyphs, with no state kept between calls. The runs are
 * flattened once into one character array whose advances are in em and so don't depend on the font
 * size, which lets best fit measure the same array at many sizes. Measuring breaks it into index
 * ranges for one size; the final pass walks the ranges of the chosen size and places the visible
 * characters, with y growing upwards.
 */
#include "app/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "app/render/FontLibrary.h"
#include "platform/core/Utf8.h"

namespace kst {
namespace {

struct Char {
  char32_t codePoint;
  int style;
  float advance;  // em
};

// A half-open range: line breaks and the spaces dropped at a wrap belong to no line. The width
// still counts trailing spaces, unlike LineWidth.
struct Line {
  size_t begin = 0;  // into the characters
  size_t end = 0;
  float width = 0;  // em
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

// A run can add bold or italic to the label's own style but not take it away. Carriage returns are
// dropped, so "\r\n" breaks once; a line feed stays, with no width, for BreakLines to find.
std::vector<Char> Decode(const FontLibrary& fonts, const TextLayout::Settings& s) {
  std::vector<Char> out;
  for (const TextRun& run : s.runs) {
    const int style = ((run.bold || s.bold) ? 1 : 0) | ((run.italic || s.italic) ? 2 : 0);
    for (size_t pos = 0; pos < run.text.size();) {
      char32_t c = Utf8::Next(run.text, pos);
      if (c == U'\r') continue;
      out.push_back({c, style, c == U'\n' ? 0.0f : fonts.Advance(style, c)});
    }
  }
  return out;
}

// Greedy line breaking; `maxWidth` in em, infinite without wrapping. `cutWord` tells whether a
// word had to be cut between characters.
std::vector<Line> BreakLines(const std::vector<Char>& chars, float maxWidth, bool& cutWord) {
  cutWord = false;
  std::vector<Line> lines;
  Line line;
  const size_t n = chars.size();
  size_t i = 0;
  // With room for 5 em and characters of 1 em each, "ab cdef" first takes "ab" (2), then finds 2 +
  // 1 + 4 = 7 too wide and starts the second line at "c".
  while (i < n) {
    if (chars[i].codePoint == U'\n') {
      line.end = i;
      lines.push_back(line);
      line = Line{i + 1, i + 1, 0};
      ++i;
      continue;
    }
    // The spaces up to the next word, and the word.
    size_t wordStart = i;
    float spaces = 0;
    while (wordStart < n && IsSpace(chars[wordStart].codePoint))
      spaces += chars[wordStart++].advance;
    size_t wordEnd = wordStart;
    float word = 0;
    while (wordEnd < n && !IsSpace(chars[wordEnd].codePoint) && chars[wordEnd].codePoint != U'\n')
      word += chars[wordEnd++].advance;
    // Spaces at the end of a line stay on it (they take no room when aligning).
    if (wordEnd == wordStart || line.width + spaces + word <= maxWidth) {
      line.width += spaces + word;
      line.end = wordEnd;
      i = wordEnd;
    } else if (line.end > line.begin) {
      // Wrap before the word; the spaces in between are dropped.
      lines.push_back(line);
      line = Line{wordStart, wordStart, 0};
      i = wordStart;
    } else {
      // Alone on its line and still too long: as much as fits, at least one character.
      size_t k = i;
      float w = 0;
      while (k < wordEnd && (k == i || w + chars[k].advance <= maxWidth)) w += chars[k++].advance;
      line.end = k;
      line.width = w;
      if (k < wordEnd) {
        cutWord = true;
        lines.push_back(line);
        line = Line{k, k, 0};
      }
      i = k;
    }
  }
  // Pushed even when empty, so empty text has one line and a final line break opens another.
  // Measure relies on this when it subtracts 1 from the count.
  lines.push_back(line);
  return lines;
}

float LineWidth(const std::vector<Char>& chars, const Line& l) {
  size_t end = l.end;
  while (end > l.begin && IsSpace(chars[end - 1].codePoint)) --end;
  float w = 0;
  for (size_t k = l.begin; k < end; ++k) w += chars[k].advance;
  return w;
}

struct Measured {
  std::vector<Line> lines;
  float lineHeight = 0;  // units
  bool fits = false;
};

// Lines are broken anew for each size, as a width of 140 holds 10 em at size 14 but only 7 at size
// 20. The size must be above zero because it divides the width.
Measured Measure(const FontLibrary& fonts, const std::vector<Char>& chars,
                 const TextLayout::Settings& s, int size) {
  Measured m;
  const bool wrap = s.horizontalOverflow == Text::HorizontalWrap::Wrap;
  const float maxWidthEm = wrap ? s.rect.width / static_cast<float>(size) : INFINITY;
  bool cutWord = false;
  m.lines = BreakLines(chars, maxWidthEm, cutWord);
  m.lineHeight = fonts.lineHeight() * static_cast<float>(size) * s.lineSpacing;
  float widest = 0;
  for (const Line& l : m.lines) widest = std::max(widest, LineWidth(chars, l));
  const float height = fonts.ascender() * static_cast<float>(size) +
                       fonts.descender() * static_cast<float>(size) +
                       m.lineHeight * static_cast<float>(m.lines.size() - 1);
  // A cut word counts as not fitting, so best fit prefers a smaller size to a split word. The
  // height tolerance matches the one for truncation in Lay, so a size accepted here loses no line
  // there.
  m.fits = !cutWord && height <= s.rect.height + 0.5f &&
           widest * static_cast<float>(size) <= s.rect.width + 0.5f;
  return m;
}

struct AnchorFractions {
  float x;  // 0 left, 0.5 centre, 1 right
  float y;  // 0 bottom, 0.5 middle, 1 top
};
// Indexed by TextAnchor.
constexpr AnchorFractions kAnchors[] = {
    {0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0},
};

}  // namespace

TextLayout::Settings TextLayout::From(const Text& text, const Rect& rect) {
  Settings s;
  s.runs = text.Runs();
  s.bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  s.italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
  s.fontSize = text.fontSize;
  s.alignment = text.alignment;
  s.horizontalOverflow = text.horizontalOverflow;
  s.verticalOverflow = text.verticalOverflow;
  s.lineSpacing = text.lineSpacing;
  s.bestFit = text.resizeTextForBestFit;
  s.minSize = text.resizeTextMinSize;
  s.maxSize = text.resizeTextMaxSize;
  s.rect = rect;
  return s;
}

TextLayout::Result TextLayout::Lay(const FontLibrary& fonts, const Settings& s) {
  Result out;
  const std::vector<Char> chars = Decode(fonts, s);
  int size = std::max(s.fontSize, 1);
  if (s.bestFit) {
    const int lo = std::max(s.minSize, 1), hi = std::max(s.maxSize, lo);
    // The largest size that fits; fitting only gets harder as the size grows.
    int best = lo;
    // Binary search in which best holds the largest size that has fitted so far. From 10 to 40 it
    // tries 25 first, then 33 if that fits or 17 if it doesn't.
    for (int a = lo, b = hi; a <= b;) {
      const int mid = (a + b) / 2;
      if (Measure(fonts, chars, s, mid).fits) {
        best = mid;
        a = mid + 1;
      } else {
        b = mid - 1;
      }
    }
    size = best;
  }
  out.fontSize = size;
  Measured m = Measure(fonts, chars, s, size);
  const float fs = static_cast<float>(size);
  const float ascent = fonts.ascender() * fs, descent = fonts.descender() * fs;
  size_t shown = m.lines.size();
  if (s.verticalOverflow == Text::VerticalWrap::Truncate) {
    // With ascent plus descent 12, line height 14 and a rectangle 40 high, the lines need 12, 26,
    // 40 and 54, so three stay. In a very low rectangle none does.
    shown = 0;
    while (shown < m.lines.size() &&
           ascent + descent + m.lineHeight * static_cast<float>(shown) <= s.rect.height + 0.5f)
      ++shown;
  }
  out.lineCount = static_cast<int>(shown);
  const AnchorFractions a = kAnchors[static_cast<int>(s.alignment)];
  const float blockHeight =
      shown ? ascent + descent + m.lineHeight * static_cast<float>(shown - 1) : 0;
  // In a rectangle 100 high, a block of 40 has its top 100, 70 or 40 above the lower edge for
  // upper, middle and lower anchors. A block that is too tall makes the free height negative and
  // spills away from the anchored edge, or both ways from the middle.
  const float top = s.rect.yMin() + (s.rect.height - blockHeight) * a.y + blockHeight;
  // Stands only when no line is shown; otherwise the loop overwrites it.
  out.end = {s.rect.xMin() + s.rect.width * a.x, top - ascent};
  for (size_t li = 0; li < shown; ++li) {
    const Line& line = m.lines[li];
    const float width = LineWidth(chars, line) * fs;
    out.width = std::max(out.width, width);
    float x = s.rect.xMin() + (s.rect.width - width) * a.x;
    const float baseline = top - ascent - m.lineHeight * static_cast<float>(li);
    for (size_t k = line.begin; k < line.end; ++k) {
      const Char& c = chars[k];
      if (!IsSpace(c.codePoint) && c.codePoint != U'\n')
        out.glyphs.push_back({c.codePoint, c.style, {x, baseline}});
      // Spaces move the pen too. Trailing ones are not in the width, so on a right-aligned line
      // they carry the pen, and the caret with it, past the right edge.
      x += c.advance * fs;
    }
    out.end = {x, baseline};
  }
  return out;
}

}  // namespace kst
