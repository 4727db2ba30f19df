#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kst {

// The kinds a marker line can name in its sixth field. The user's text may use the first four;
// the disaster feed's lines use Disaster.
enum class MarkerKeyword { City, Sign, SignHigh, SignSat, Disaster };

// One marker line of the marker text: six ";"-separated fields.
struct MarkerLine {
  float longitude = 0;  // degrees, east positive, as written
  float latitude = 0;   // degrees, north positive
  std::string headline;
  std::string content1;
  std::string content2;
  MarkerKeyword keyword = MarkerKeyword::City;
};

// The keyword of a sixth field, compared exactly (case-sensitive, no trimming): "TYPE_CITY",
// "TYPE_SIGN", "TYPE_SIGNHIGH", "TYPE_SIGNSAT", "TYPE_DISASTER"; nothing for any other text.
std::optional<MarkerKeyword> MarkerKeywordOf(std::string_view field);
// The text of a keyword ("TYPE_CITY" for City).
std::string_view MarkerKeywordText(MarkerKeyword keyword);

}  // namespace kst
