#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"

namespace kst {

// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A run of text drawn in one style.
struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

// A text label. With rich text on, "<b>…</b>" and "<i>…</i>" mark bold and italic parts; a tag
// that is not one of these, or a closing tag without its opening one, is shown as it is written.
// Best fit lets the renderer pick the largest size between resizeTextMinSize and
// resizeTextMaxSize at which the text fits the rectangle (fontSize is then ignored).
// A label with `symbol` set ("globe", "cog", … the names of IconSymbols) shows that symbol of the
// icon font instead of its text; an unknown name shows nothing.
class Text final : public Graphic {
  KST_COMPONENT(Text)
 public:
  enum class HorizontalWrap { Wrap, Overflow };
  enum class VerticalWrap { Truncate, Overflow };

  std::string text;
  std::string symbol;
  std::string font = "DejaVuSans";
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  float lineSpacing = 1;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Truncate;

  // The text cut into styled runs (fontStyle applies on top); one run when rich text is off.
  std::vector<TextRun> Runs() const;
  // The text as shown, without its markup.
  std::string PlainText() const;
  static std::vector<TextRun> ParseRichText(std::string_view text);

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
