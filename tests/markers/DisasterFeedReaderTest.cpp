/*
 * Turns RSS documents into marker lines with DisasterFeedReader and checks those lines, the
 * counters and the refusals. Small builders wrap item markup into a feed, the bytes go to a
 * reader, and ReadAll or repeated calls of Step drive it until it is done or has failed. Its text
 * holds one line per usable item: longitude, latitude, kind with name and alert level, title, link
 * and TYPE_DISASTER, parted by semicolons. Several tests parse that text again with
 * MarkerTextReader, so the two sides of the format are checked against each other. An unusable
 * item costs only itself, a faulty document costs all lines.
 */
#include "markers/DisasterFeedReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "markers/MarkerTextReader.h"
#include "support/CaseName.h"
#include "support/GdacsFeed.h"
#include "support/TempDir.h"

namespace kst {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Fixture(const std::string& name) {
  return Bytes(test::SharedGdacsFixture(name));
}

std::string Feed(const std::string& items) {
  return test::GdacsFeed(items);
}

std::string Item(const std::string& inner) {
  return test::GdacsItem(inner);
}

// The ampersand in the link is escaped twice. The XML parser undoes one level and leaves "&amp;",
// and the reader has to undo the other for the link to work. The empty event name must add nothing
// between the kind and the slash.
constexpr const char* kQuake =
    "<title>Orange earthquake alert (Magnitude 6.1M, Depth:10km) in Chile</title>"
    "<link>https://www.gdacs.org/report.aspx?eventtype=EQ&amp;amp;eventid=1</link>"
    "<gdacs:eventtype>EQ</gdacs:eventtype><gdacs:alertlevel>Orange</gdacs:alertlevel>"
    "<gdacs:eventname />"
    "<geo:Point><geo:lat>-33.5</geo:lat><geo:long>-71.25</geo:long></geo:Point>";

// Reads a whole document and returns its lines. The state is only expected, not asserted, so the
// text still comes back after a mismatch and the caller's comparison shows it as well.
std::string ReadText(const std::string& xml,
                     DisasterFeedReader::State expected = DisasterFeedReader::State::Done) {
  DisasterFeedReader reader(Bytes(xml));
  EXPECT_EQ(reader.ReadAll(), expected) << reader.error();
  return reader.text();
}

// The line puts longitude before latitude, although the item names latitude first. Both numbers
// appear as they were written in the feed.
TEST(DisasterFeedReader, ItemBecomesOneMarkerLine) {
  EXPECT_EQ(ReadText(Feed(Item(kQuake))),
            "-71.25;-33.5;EQ/Orange;Orange earthquake alert (Magnitude 6.1M, Depth:10km) in "
            "Chile;https://www.gdacs.org/report.aspx?eventtype=EQ&eventid=1;TYPE_DISASTER\n");
}

// The item's elements come in another order than in the earthquake above, and the fields still end
// up in their places. The feed's channel has a title and a link too; only those inside an item may
// reach a line.
TEST(DisasterFeedReader, EventNameFollowsTheKindAndChannelTextStaysOut) {
  const std::string text = ReadText(Feed(
      Item("<gdacs:eventtype>TC</gdacs:eventtype><gdacs:eventname>PHANFONE-19</gdacs:eventname>"
           "<gdacs:alertlevel>Red</gdacs:alertlevel><title>T</title><link>L</link>"
           "<geo:lat>14.6</geo:lat><geo:long>112.1</geo:long>")));
  EXPECT_EQ(text, "112.1;14.6;TC PHANFONE-19/Red;T;L;TYPE_DISASTER\n");
  EXPECT_EQ(text.find("GDACS RSS information"), std::string::npos);
  EXPECT_EQ(text.find("http://www.gdacs.org/;"), std::string::npos);
}

TEST(DisasterFeedReader, ItemWithoutPositionIsSkippedNotPlacedAtTheLastOne) {
  // Five items: a complete one, one without a position, one with a latitude only, one whose
  // latitude is no number, and a complete one. Three are counted as lacking a position, and the
  // second line must come from the fifth item.
  DisasterFeedReader reader(Bytes(
      Feed(Item(kQuake) +
           Item("<title>No place</title><link>L</link><gdacs:eventtype>FL</gdacs:eventtype>"
                "<gdacs:alertlevel>Green</gdacs:alertlevel>") +
           Item("<title>Half</title><gdacs:eventtype>FL</gdacs:eventtype><geo:lat>1</geo:lat>") +
           Item("<title>Bad</title><geo:lat>north</geo:lat><geo:long>2</geo:long>") +
           Item("<title>Next</title><link>M</link><gdacs:eventtype>VO</gdacs:eventtype>"
                "<gdacs:alertlevel>Green</gdacs:alertlevel><geo:lat>1</geo:lat>"
                "<geo:long>2</geo:long>"))));
  ASSERT_EQ(reader.ReadAll(), DisasterFeedReader::State::Done);
  EXPECT_EQ(reader.items(), 5u);
  EXPECT_EQ(reader.itemsWithoutPosition(), 3u);
  const auto lines =
      MarkerTextReader::ReadAll(reader.text(), MarkerTextReader::Keywords::WithDisaster);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].headline, "VO/Green");
  EXPECT_EQ(lines[1].content1, "Next");
}

// The bare item follows a full one, so any field not reset between items would appear in its line.
// Kind, level and link stay empty, which leaves just the slash in the third field. The leading
// line break in the search ties the match to the start of a line.
TEST(DisasterFeedReader, NothingCarriesOverFromTheItemBefore) {
  const std::string text = ReadText(
      Feed(Item(kQuake) + Item("<title>Bare</title><geo:lat>1</geo:lat><geo:long>2</geo:long>")));
  EXPECT_NE(text.find("\n2;1;/;Bare;;TYPE_DISASTER\n"), std::string::npos) << text;
}

// A semicolon in a title would shift the fields after it. The reference &#10; becomes a line break
// once parsed, and the rest of that title would then read as a marker of its own at 3;4. Both
// items are dropped whole and counted, and the earthquake after them still gives its line.
TEST(DisasterFeedReader, TextsThatWouldBreakTheLineDropTheItem) {
  DisasterFeedReader reader(
      Bytes(Feed(Item("<title>a;b</title><geo:lat>1</geo:lat><geo:long>2</geo:long>") +
                 Item("<title>x&#10;3;4;Forged;;;TYPE_DISASTER</title><geo:lat>1</geo:lat>"
                      "<geo:long>2</geo:long>") +
                 Item(kQuake))));
  ASSERT_EQ(reader.ReadAll(), DisasterFeedReader::State::Done);
  EXPECT_EQ(reader.itemsWithBrokenText(), 2u);
  EXPECT_EQ(reader.text().find("Forged"), std::string::npos);
  EXPECT_EQ(
      MarkerTextReader::ReadAll(reader.text(), MarkerTextReader::Keywords::WithDisaster).size(),
      1u);
}

// The title's CDATA text is left out and the title stays empty. The item still gives a line,
// because a position is all it needs.
TEST(DisasterFeedReader, CdataAndCommentsAreIgnored) {
  EXPECT_EQ(ReadText(Feed(Item("<title><![CDATA[hidden]]></title><!-- c -->"
                               "<geo:lat>1</geo:lat><geo:long>2</geo:long>"))),
            "2;1;/;;;TYPE_DISASTER\n");
}

struct BadFeed {
  const char* name;
  std::string xml;
};

class DisasterFeedRefused : public ::testing::TestWithParam<BadFeed> {};

// Each of these fails as a whole: no lines, not even those of the items before the fault.
TEST_P(DisasterFeedRefused, GivesNoLines) {
  // The limits are set low so that the cases can stay small: 101 items pass the limit of 100, and
  // a title of 1 MiB together with the markup around it passes the limit of 1 MiB.
  DisasterFeedReader::Limits limits;
  limits.maxBytes = 1 << 20;
  limits.maxItems = 100;
  DisasterFeedReader reader(Bytes(GetParam().xml), limits);
  EXPECT_EQ(reader.ReadAll(), DisasterFeedReader::State::Failed);
  EXPECT_EQ(reader.text(), "");
  EXPECT_FALSE(reader.error().empty());
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Opens and closes the same number of elements inside an item, so the document is well formed and
// its depth is the only reason to refuse it.
std::string Nested(int depth) {
  return Feed(Item(Repeat("<a>", depth) + Repeat("</a>", depth)));
}

// The classic entity expansion bomb: ten levels of ten references each.
std::string Laughs() {
  // Each level multiplies by ten, so l10 stands for ten thousand million copies of a three-letter
  // word, some 30 GB of text from a document well under a few kilobytes.
  std::string dtd = "<!DOCTYPE rss [<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 10; ++i)
    dtd += "<!ENTITY l" + std::to_string(i) + " \"" +
           Repeat("&l" + std::to_string(i - 1) + ";", 10) + "\">";
  dtd += "]>";
  return "<?xml version=\"1.0\"?>" + dtd +
         "<rss><channel><item><title>&l10;</title>"
         "<geo:lat>1</geo:lat><geo:long>2</geo:long></item></channel></rss>";
}

// In two of the cases complete items precede the fault: twenty before the unfinished tag at the
// end, five before the mismatched one. They check that lines already gathered are thrown away.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisasterFeedRefused,
    ::testing::Values(BadFeed{"Empty", ""}, BadFeed{"NotXml", "<html><body>Service unavailable"},
                      BadFeed{"LateError", Feed(Repeat(Item(kQuake), 20)) + "<trailing"},
                      BadFeed{"MismatchedTagAfterItems", Feed(Repeat(Item(kQuake), 5) + "<x></y>")},
                      BadFeed{"TooDeep", Nested(40)},
                      BadFeed{"TooManyItems", Feed(Repeat("<item/>", 101))},
                      BadFeed{"TooLarge",
                              Feed(Item("<title>" + std::string(1 << 20, 'x') + "</title>"))},
                      BadFeed{"EntityBomb", Laughs()}),
    test::CaseName());

TEST(DisasterFeedReader, ExternalEntitiesAreNotLoaded) {
  test::TempDir dir;
  const auto secret = dir / "secret.txt";
  // The file really exists, so if its words are missing from the text, that is not because there
  // was nothing to find.
  std::ofstream(secret) << "SECRET-CONTENT";
  const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY s SYSTEM \"file://" +
                          secret.string() +
                          "\">]><rss><channel><item><title>&s;</title>"
                          "<geo:lat>1</geo:lat><geo:long>2</geo:long></item></channel></rss>";
  DisasterFeedReader reader(Bytes(xml));
  // The state is deliberately not checked: the reader may refuse the document or go on with an
  // empty title. What counts is that the file's content does not get into the text.
  reader.ReadAll();
  EXPECT_EQ(reader.text().find("SECRET"), std::string::npos) << reader.text();
}

TEST(DisasterFeedReader, StepsAreBoundedAndGiveTheSameText) {
  const std::string xml = Feed(Repeat(Item(kQuake), 50));
  DisasterFeedReader whole(Bytes(xml));
  ASSERT_EQ(whole.ReadAll(), DisasterFeedReader::State::Done);
  // The loop also ends if the reader fails, but a failed reader has no text, so the comparison
  // with the whole read would catch that. More than fifty steps for fifty items show that the work
  // is really divided.
  DisasterFeedReader stepped(Bytes(xml));
  int steps = 0;
  while (stepped.Step(10) == DisasterFeedReader::State::Reading) ++steps;
  EXPECT_GT(steps, 50);
  EXPECT_EQ(stepped.text(), whole.text());
  EXPECT_EQ(stepped.items(), 50u);
}

TEST(DisasterFeedReader, RealFeedOf2019GivesItsSixteenItems) {
  DisasterFeedReader reader(Fixture("rss-2019-12-30.xml"));
  ASSERT_EQ(reader.ReadAll(), DisasterFeedReader::State::Done) << reader.error();
  EXPECT_EQ(reader.items(), 16u);
  const auto lines =
      MarkerTextReader::ReadAll(reader.text(), MarkerTextReader::Keywords::WithDisaster);
  ASSERT_EQ(lines.size(), 16u);
  // The three counts add up to the sixteen lines (11 + 3 + 2), so no item has another kind.
  int dr = 0, tc = 0, eq = 0;
  for (const MarkerLine& l : lines) {
    dr += l.headline.starts_with("DR");
    tc += l.headline.starts_with("TC");
    eq += l.headline.starts_with("EQ");
    EXPECT_TRUE(l.content2.starts_with("http")) << l.content2;
    EXPECT_EQ(l.content2.find("&amp;"), std::string::npos) << l.content2;
  }
  EXPECT_EQ(dr, 11);
  EXPECT_EQ(tc, 3);
  EXPECT_EQ(eq, 2);
  EXPECT_EQ(lines[0].headline, "TC CALVINIA-19/Green");
  EXPECT_FLOAT_EQ(lines[0].longitude, 59.8f);
  EXPECT_FLOAT_EQ(lines[0].latitude, -19.4f);
  EXPECT_EQ(lines[1].headline, "EQ/Green");  // an empty event name adds nothing
  EXPECT_EQ(lines[4].headline, "TC PHANFONE-19/Orange");
  EXPECT_EQ(lines[5].headline, "DR  Turkey-2019/Green");  // the name starts with a blank
  EXPECT_EQ(lines[0].content2, "http://www.gdacs.org/report.aspx?eventtype=TC&eventid=1000643");
}

// These four lines cover the three forms of the third field: a kind with a name, a kind without
// one, and a name that brings its own leading blank and so leaves two blanks after DR.
TEST(DisasterFeedReader, TrimmedFeedGivesItsFourItems) {
  DisasterFeedReader reader(Fixture("rss-trimmed-4-items.xml"));
  ASSERT_EQ(reader.ReadAll(), DisasterFeedReader::State::Done) << reader.error();
  const auto lines =
      MarkerTextReader::ReadAll(reader.text(), MarkerTextReader::Keywords::WithDisaster);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].headline, "TC CALVINIA-19/Green");
  EXPECT_EQ(lines[1].headline, "EQ/Green");
  EXPECT_EQ(lines[2].headline, "DR  Turkey-2019/Green");
  EXPECT_EQ(lines[3].headline, "DR  Western Australia-2019/Green");
}

}  // namespace
}  // namespace kst
