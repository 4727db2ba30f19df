/*
 * Turns a label's content into styled runs. Runs picks the source: a symbol wins over the text,
 * and the text is parsed for tags only when rich text is on. PlainText joins those same runs, so
 * it follows the same choice.
 */
#include "platform/ui/Text.h"

#include <array>

#include "platform/ui/IconSymbols.h"

namespace kst {
namespace {

struct Tag {
  std::string_view open;
  std::string_view close;
  // Pointer to the TextRun member this tag switches, so one loop serves both styles.
  bool TextRun::*flag;
};
constexpr std::array<Tag, 2> kTags = {
    {{"<b>", "</b>", &TextRun::bold}, {"<i>", "</i>", &TextRun::italic}}};

}  // namespace

std::vector<TextRun> Text::ParseRichText(std::string_view text) {
  // A tag counts only when its partner is where it must be: an opening tag needs a closing one
  // later on, a closing tag an open one before it. Everything else is plain text.
  std::vector<TextRun> runs;
  TextRun current;
  // Counts open tags per style. The counts are independent, so tags may overlap:
  // "<b>a<i>b</b>c</i>" gives a bold, b bold italic, c italic.
  std::array<int, kTags.size()> depth{};
  // Stores the gathered text with the flags it was gathered under, so it must run before a tag
  // changes them. Empty text makes no run; the flags stay for what follows.
  auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current.text.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    bool consumed = false;
    if (text[i] == '<') {
      for (size_t k = 0; k < kTags.size() && !consumed; ++k) {
        const Tag& tag = kTags[k];
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(tag.open) && rest.find(tag.close, tag.open.size()) != rest.npos) {
          flush();
          ++depth[k];
          i += tag.open.size();
          consumed = true;
        } else if (rest.starts_with(tag.close) && depth[k] > 0) {
          flush();
          --depth[k];
          i += tag.close.size();
          consumed = true;
        }
        current.*tag.flag = depth[k] > 0;
      }
    }
    // A '<' that starts no valid tag is added like any other character, which also guarantees that
    // the loop advances.
    if (!consumed) current.text += text[i++];
  }
  flush();
  return runs;
}

std::vector<TextRun> Text::Runs() const {
  if (!symbol.empty()) {
    std::string shown = IconSymbols::Text(symbol);
    // Symbol text skips the tag parser. An empty result gives no runs rather than one empty run.
    return shown.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{std::move(shown)}};
  }
  if (!supportRichText) return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text}};
  return ParseRichText(text);
}

std::string Text::PlainText() const {
  std::string out;
  for (auto& run : Runs()) out += run.text;
  return out;
}

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  Visit(v, "text", text);
  Visit(v, "symbol", symbol);
  Visit(v, "font", font);
  Visit(v, "fontSize", fontSize);
  Visit(v, "fontStyle", fontStyle);
  Visit(v, "alignment", alignment);
  Visit(v, "supportRichText", supportRichText);
  Visit(v, "resizeTextForBestFit", resizeTextForBestFit);
  Visit(v, "resizeTextMinSize", resizeTextMinSize);
  Visit(v, "resizeTextMaxSize", resizeTextMaxSize);
  Visit(v, "lineSpacing", lineSpacing);
  Visit(v, "horizontalOverflow", horizontalOverflow);
  Visit(v, "verticalOverflow", verticalOverflow);
}

}  // namespace kst
