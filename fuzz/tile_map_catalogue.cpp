// Feeds arbitrary text to the tile-map catalogue reader: every line is split and parsed, every
// entry's picture index and localisation id are derived, and each region position is looked up
// as a tile; fields must never carry line ends.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "markers/TileMapCatalogue.h"
#include "tiles/TileName.h"
#include "tiles/TileSceneCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kst;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lines = TileMapCatalogue::Lines(text);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string why;
    const auto entry = TileMapCatalogue::Parse(TileMapCatalogue::Fields(lines[i]), why);
    if (!entry) continue;
    if (entry->level.find_first_of("\r\n") != std::string::npos) std::abort();
    (void)TileMapCatalogue::PictureIndex(entry->picture, 110);
    (void)entry->AsciName();
    (void)GetSceneLoaderNameFromSceneName(entry->level);
    const std::string name = TileName::Fragment(entry->lat, entry->lon);
    (void)TileName::LocalPosition(name, entry->lat, entry->lon);
  }
  return 0;
}
