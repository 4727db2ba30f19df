#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(Text, RichTextRuns) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  const Case cases[] = {
      {"<b>Berlin</b>", {{"Berlin", true, false}}},
      {"<b>Etna</b>\nVolcano\n3357", {{"Etna", true, false}, {"\nVolcano\n3357", false, false}}},
      {"a<i>b<b>c</b></i>d",
       {{"a", false, false}, {"b", false, true}, {"c", true, true}, {"d", false, false}}},
      {"<b>no end", {{"<b>no end", false, false}}},  // an opening tag needs its closing one
      {"x</b>y", {{"x</b>y", false, false}}},        // a closing tag needs its opening one
      {"<u>x</u>", {{"<u>x</u>", false, false}}},    // unknown tags are plain text
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::ParseRichText(c.text), c.runs) << c.text;
}

TEST(Text, PlainTextWithAndWithoutRichText) {
  Text t;
  t.text = "<b>Mount Fuji</b> (3776 m)";
  EXPECT_EQ(t.PlainText(), "Mount Fuji (3776 m)");
  t.supportRichText = false;
  EXPECT_EQ(t.PlainText(), "<b>Mount Fuji</b> (3776 m)");
  ASSERT_EQ(t.Runs().size(), 1u);
  EXPECT_FALSE(t.Runs()[0].bold);
}

}  // namespace
}  // namespace kst
