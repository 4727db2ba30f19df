/*
 * Checks how marker text becomes marker lines, from a single line up to whole texts. ParseLine is
 * run over a table of good and bad lines, ReadAll over the menu's example text and a feed line,
 * and Read over a long text in batches. PlainLineFeeds is tested as the step before reading, since
 * a carriage return left behind a keyword makes the line no marker.
 */
#include "markers/MarkerTextReader.h"
#include "support/CaseName.h"
#include "ui/GUIControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kst {
namespace {

using Keywords = MarkerTextReader::Keywords;

// The coordinates matter for lines that are markers; ignored lines leave them at 0 and they are
// not compared.
struct LineCase {
  const char* name;
  const char* line;
  bool marker;
  float longitude = 0;
  float latitude = 0;
};

class MarkerTextLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(MarkerTextLine, IsReadOrIgnored) {
  const LineCase& c = GetParam();
  MarkerLine m;
  // An ASSERT, so a line judged wrongly ends its case before coordinates that may not have been
  // parsed are compared.
  ASSERT_EQ(MarkerTextReader::ParseLine(c.line, Keywords::User, m), c.marker) << c.line;
  if (!c.marker) return;
  EXPECT_FLOAT_EQ(m.longitude, c.longitude);
  EXPECT_FLOAT_EQ(m.latitude, c.latitude);
}

// The field count is exact: a semicolon after the keyword makes an empty seventh field, and the
// line is ignored. The keyword must match in case and without a trailing blank, while blanks
// around the numbers are accepted. A comma inside a number is dropped, so "1,5" reads as 15 and
// not as 1.5. Values outside the usual degrees, such as 400 and -100, come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerTextLine,
    ::testing::Values(
        LineCase{"SixFields", "1.5;2.5;A;B;C;TYPE_SIGN", true, 1.5f, 2.5f},
        LineCase{"SevenFieldsIgnoredEvenWithKeyword", "1;2;A;B;C;TYPE_SIGN;", false},
        LineCase{"SevenFieldsKeywordLast", "1;2;A;B;C;X;TYPE_SIGN", false},
        LineCase{"FiveFields", "1;2;A;B;TYPE_SIGN", false},
        LineCase{"LowerCaseKeyword", "1;2;A;B;C;type_sign", false},
        LineCase{"KeywordWithTrailingBlank", "1;2;A;B;C;TYPE_SIGN ", false},
        LineCase{"KeywordWithLoneCarriageReturn", "1;2;A;B;C;TYPE_SIGN\r", false},
        LineCase{"DecimalCommaIsAGroupSeparator", "1,5;0;A;;;TYPE_CITY", true, 15.0f, 0.0f},
        LineCase{"SignBlanksExponent", " -1.25e1 ;+3 ;A;;;TYPE_CITY", true, -12.5f, 3.0f},
        LineCase{"LongitudeNotANumber", "east;0;A;;;TYPE_CITY", false},
        LineCase{"LatitudeEmpty", "0;;A;;;TYPE_CITY", false},
        LineCase{"NaNRefused", "NaN;0;A;;;TYPE_CITY", false},
        LineCase{"InfinityRefused", "0;Infinity;A;;;TYPE_CITY", false},
        LineCase{"DisasterKeywordNotForUsers", "0;0;EQ/Red;t;l;TYPE_DISASTER", false},
        LineCase{"OutOfRangeKeptUnchecked", "400;-100;A;;;TYPE_SIGNSAT", true, 400.0f, -100.0f},
        LineCase{"BlankLine", "", false}),
    test::CaseName());

// The text that "CreateExampleData" puts into the field.
const std::string kExampleText(GUIControl::ExampleMarkerText());

// Ties the reader to the text the menu offers: a change to either the example or the line format
// shows up here.
TEST(MarkerTextReader, ExampleTextGivesItsSixMarkers) {
  const auto lines = MarkerTextReader::ReadAll(kExampleText, Keywords::User);
  ASSERT_EQ(lines.size(), 6u);
  struct Expected {
    MarkerKeyword keyword;
    float longitude, latitude;
    const char* headline;
  };
  const Expected expected[] = {
      {MarkerKeyword::City, 0, 0, "TYPE_CITY"},
      {MarkerKeyword::Sign, 1, 0, "TYPE_SIGN"},
      {MarkerKeyword::SignHigh, 0, 1, "TYPE_SIGNHIGH"},
      {MarkerKeyword::SignSat, 1, 1, "TYPE_SIGNSAT"},
      {MarkerKeyword::SignSat, 0, 90, "North Pole"},
      {MarkerKeyword::SignSat, 0, -90, "South Pole"},
  };
  // The index is in range because the size was asserted to be 6 above.
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].keyword, expected[i].keyword);
    EXPECT_EQ(lines[i].longitude, expected[i].longitude);
    EXPECT_EQ(lines[i].latitude, expected[i].latitude);
    EXPECT_EQ(lines[i].headline, expected[i].headline);
  }
  EXPECT_EQ(lines[0].content1, "Line2");
  EXPECT_EQ(lines[0].content2, "Line3");
  EXPECT_EQ(lines[4].content1, "");
  // After the markers, a note that is no marker line.
  EXPECT_TRUE(kExampleText.ends_with(
      "\n\n\nAlso check out the file option to store your data for import.\n"));
}

TEST(MarkerTextReader, WindowsLineEndsReadTheSameAsLineFeeds) {
  // Puts a carriage return before each line feed, giving the example text as a Windows file would
  // hold it.
  std::string crlf;
  for (const char c : kExampleText) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const std::string plain = MarkerTextReader::PlainLineFeeds(crlf);
  EXPECT_EQ(plain, kExampleText);
  EXPECT_EQ(MarkerTextReader::ReadAll(plain, Keywords::User).size(), 6u);
  // A lone carriage return is not a line end.
  EXPECT_EQ(MarkerTextReader::PlainLineFeeds("a\rb\r\r\nc"), "a\rb\r\nc");
}

TEST(MarkerTextReader, ReadsInBatchesAndCounts) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::to_string(i) + ";0;n;;;TYPE_CITY\nnote\n\n";
  MarkerTextReader reader(text, Keywords::User);
  std::vector<MarkerLine> out;
  int batches = 0;
  while (reader.Read(100, out)) ++batches;
  // Read returns true after each of the thirty full batches. The 31st call reads the last line and
  // returns false, which ends the loop without being counted.
  EXPECT_EQ(batches, 30);  // 3001 lines: thirty full batches, then the last line
  EXPECT_EQ(reader.linesRead(), 3001u);
  EXPECT_EQ(reader.markerLines(), 1000u);
  EXPECT_EQ(reader.ignoredLines(), 1000u);
  ASSERT_EQ(out.size(), 1000u);
  EXPECT_EQ(out[999].longitude, 999.0f);
  // A call after the end returns false again and leaves the collected markers as they were.
  EXPECT_FALSE(reader.Read(100, out));
  EXPECT_EQ(out.size(), 1000u);
}

// The line table above refuses this same keyword under Keywords::User; WithDisaster lets it
// through. The link in the fifth field stays whole because it holds no semicolon.
TEST(MarkerTextReader, FeedLinesTakeTheDisasterKeyword) {
  const auto lines = MarkerTextReader::ReadAll(
      "37.087;-44.5653;EQ/Green;Green earthquake;https://x/?a=1&b=2;TYPE_DISASTER\n",
      Keywords::WithDisaster);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].keyword, MarkerKeyword::Disaster);
  EXPECT_EQ(lines[0].headline, "EQ/Green");
  EXPECT_EQ(lines[0].content2, "https://x/?a=1&b=2");
}

}  // namespace
}  // namespace kst
