#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kst {

// The catalogue of downloadable regions, "TileMaps.csv": UTF-8 (a byte-order mark is skipped),
// lines at line feeds, a header line first, fields at "," without quoting. A data line has at
// least five fields: longitude (east positive), latitude, the region's short key, the index of
// its picture, and the level name (the region's bundle name). Further fields are ignored.
class TileMapCatalogue {
 public:
  // Lines handled in one frame while the catalogue loads: the loader waits for the next frame
  // before the lines numbered 20, 40, 60, … (the header is line 0).
  static constexpr size_t kLinesPerFrame = 20;

  struct Entry {
    float lon = 0;  // degrees, east positive, as written
    float lat = 0;
    std::string key;
    std::string picture;  // column 4 without carriage returns and line feeds
    std::string level;    // column 5 without carriage returns and line feeds
    // The localisation id of the region's display name: the level name in upper case.
    std::string AsciName() const;
  };

  // The text's lines (byte-order mark removed), the header included.
  static std::vector<std::string_view> Lines(std::string_view text);

  // The fields of one line, split at ",".
  static std::vector<std::string_view> Fields(std::string_view line);

  // Whether the loader waits for the next frame before line `index`.
  static bool WaitsBefore(size_t index) { return index > 0 && index % kLinesPerFrame == 0; }

  // The entry of a line's fields; nothing, with the reason, when there are fewer than five
  // fields or a coordinate is not a number.
  static std::optional<Entry> Parse(const std::vector<std::string_view>& fields, std::string& why);

  // The picture index of an entry as a 16-bit whole number when it names one of `count`
  // pictures; nothing otherwise (the panel then shows no picture).
  static std::optional<size_t> PictureIndex(std::string_view picture, size_t count);
};

}  // namespace kst
