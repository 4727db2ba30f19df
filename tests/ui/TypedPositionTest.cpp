// Reading what the position panel's two fields say.
#include "ui/TypedPosition.h"

#include <gtest/gtest.h>

#include <string>

namespace kst {
namespace {

using Problem = TypedPosition::Problem;

// One pair of typed fields and the result expected from Read. Rows leave out trailing members
// whose defaults already fit: no place name, and an empty offending text.
struct TypedCase {
  std::string latitude;
  std::string longitude;
  Problem problem;
  double lat = 0;
  double lon = 0;
  const char* placeName = nullptr;  // expected place name, or none
  const char* offending = "";
};

TEST(TypedPosition, ReadsDegreesPlaceNamesAndProblems) {
  // The same text can end differently depending on its neighbour: "abc" alone is a place name, but
  // beside "5" it is NotANumber and comes back as the offending text. The limits 90 and -180
  // themselves are accepted. Length counts before blanks are trimmed, or "1" with 201 spaces would
  // read as 1, 0 instead of TooLong.
  const TypedCase cases[] = {
      {"48,5", "9,25", Problem::None, 48.5, 9.25},  // "," is the decimal point
      {"48.5", "9.25", Problem::None, 48.5, 9.25},
      {" -33.87 ", "\t151.21\r\n", Problem::None, -33.87, 151.21},
      {"+1e1", "-1E1", Problem::None, 10, -10},
      {"", "7", Problem::None, 0, 7},  // one empty field reads as 0
      {"7", "", Problem::None, 7, 0},
      {"90", "-180", Problem::None, 90, -180},
      {"", "", Problem::Empty},
      {"  ", "\t", Problem::Empty},
      {"91", "", Problem::LatitudeRange, 91, 0},
      {"-90.000001", "0", Problem::LatitudeRange, -90.000001, 0},
      {"0", "180.5", Problem::LongitudeRange, 0, 180.5},
      {"abc", "", Problem::None, 0, 0, "abc"},  // a name alone in the first field
      {" São Paulo ", "", Problem::None, 0, 0, "São Paulo"},
      {"1e400", "", Problem::None, 0, 0, "1e400"},  // no finite number, so a (bad) name
      {"NaN", "", Problem::None, 0, 0, "NaN"},
      {"abc", "5", Problem::NotANumber, 0, 0, nullptr, "abc"},
      {"5", "1e400", Problem::NotANumber, 0, 0, nullptr, "1e400"},
      {"5", "Infinity", Problem::NotANumber, 0, 0, nullptr, "Infinity"},
      {"1.2.3", "4", Problem::NotANumber, 0, 0, nullptr, "1.2.3"},
      {std::string(10000, '4'), "", Problem::TooLong},
      {"1", std::string(201, ' '), Problem::TooLong},
  };
  for (const TypedCase& c : cases) {
    // Cut to 20 characters so that the 10000-digit row does not flood a failure message.
    SCOPED_TRACE("\"" + c.latitude.substr(0, 20) + "\", \"" + c.longitude.substr(0, 20) + "\"");
    const TypedPosition typed = TypedPosition::Read(c.latitude, c.longitude);
    EXPECT_EQ(typed.problem, c.problem);
    EXPECT_EQ(typed.placeName.has_value(), c.placeName != nullptr);
    // EXPECT_EQ above does not stop the test, so both sides are checked again before they are
    // dereferenced.
    if (c.placeName && typed.placeName) {
      EXPECT_EQ(*typed.placeName, c.placeName);
    }
    EXPECT_EQ(typed.offending, c.offending);
    // Problem::None is not enough: a place name has no problem either, yet gives no position.
    EXPECT_EQ(typed.isPosition(), c.problem == Problem::None && !c.placeName);
    // A range problem still hands back the number as typed, such as latitude 91. For the other
    // problems the coordinates are left unchecked.
    if (c.problem == Problem::None || c.problem == Problem::LatitudeRange ||
        c.problem == Problem::LongitudeRange) {
      EXPECT_DOUBLE_EQ(typed.latitude, c.lat);
      EXPECT_DOUBLE_EQ(typed.longitude, c.lon);
    }
  }
}

// An empty text is no number here, although Read takes a single empty field as 0. The whole text
// has to be a number, so "12 abc" fails instead of giving 12.
TEST(TypedPosition, DegreesAreFiniteDecimalNumbers) {
  EXPECT_EQ(TypedPosition::ParseDegrees("9,25"), 9.25);
  EXPECT_EQ(TypedPosition::ParseDegrees(" -0.001545 "), -0.001545);
  EXPECT_EQ(TypedPosition::ParseDegrees(""), std::nullopt);
  EXPECT_EQ(TypedPosition::ParseDegrees("1e400"), std::nullopt);
  EXPECT_EQ(TypedPosition::ParseDegrees("-Infinity"), std::nullopt);
  EXPECT_EQ(TypedPosition::ParseDegrees("0x10"), std::nullopt);
  EXPECT_EQ(TypedPosition::ParseDegrees("12 abc"), std::nullopt);
}

}  // namespace
}  // namespace kst
