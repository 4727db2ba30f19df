#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kst {

// The names of the places the viewer knows (cities, countries, natural features), for finding a
// place by what the user types. Built by the content step into one file; loaded whole and checked
// (the file comes from the content folder and is read as hostile: a bad file is refused with a
// reason, never half used).
//
// Every place is found under its folded name (SearchFolding) and, for a name of several words,
// under each later word too ("york" finds New York). A lookup returns up to `limit` places whose
// keys start with the folded query, best first: the whole name equal to the query, then the whole
// name starting with it, then a later word starting with it; within each, the larger population
// first. The cost is one binary search plus a walk over the keys that start with the query.
//
// File layout (little-endian): the magic "KSTPLC01"; u32 place count, u32 key count, u32 string
// bytes; the places (f32 latitude, f32 longitude, u32 population, u32 name offset, u16 name
// length, 2 bytes country code, u8 kind, 3 bytes zero); the keys (u32 offset, u16 length, u8 0
// for the whole name or 1 for a later word, u8 zero, u32 place), sorted by their bytes; the
// strings.
class PlaceIndex {
 public:
  enum class Kind : std::uint8_t { City = 0, Country = 1, Feature = 2 };
  struct Place {
    std::string name;
    double latitude = 0;
    double longitude = 0;
    std::uint32_t population = 0;
    std::string country;  // ISO 3166 code, may be empty
    Kind kind = Kind::City;
  };
  static constexpr size_t kMaxSuggestions = 8;

  // Parses a whole file; null with `error` set when it is no valid index.
  static std::unique_ptr<PlaceIndex> FromBytes(std::vector<std::uint8_t> bytes, std::string& error);
  // Reads a regular file of at most 64 MiB (a FIFO or a device is refused without blocking).
  static std::unique_ptr<PlaceIndex> Load(const std::string& path, std::string& error);
  // The bytes of an index of these places.
  static std::vector<std::uint8_t> Build(const std::vector<Place>& places);

  size_t placeCount() const { return places_.size(); }
  size_t keyCount() const { return keys_.size(); }
  Place place(std::uint32_t i) const;

  // Indexes of the best places for the query, as described above.
  std::vector<std::uint32_t> Suggest(std::string_view query, size_t limit = kMaxSuggestions) const;
  // The most populous place whose whole name folds to the same text as `name`.
  std::optional<std::uint32_t> FindExact(std::string_view name) const;

 private:
  struct PlaceRecord {
    float latitude;
    float longitude;
    std::uint32_t population;
    std::uint32_t nameOffset;
    std::uint16_t nameLength;
    char country[2];
    std::uint8_t kind;
  };
  struct KeyRecord {
    std::uint32_t offset;
    std::uint16_t length;
    bool laterWord;
    std::uint32_t place;
  };
  std::string_view Str(std::uint32_t offset, std::uint16_t length) const {
    return std::string_view(strings_).substr(offset, length);
  }

  std::vector<PlaceRecord> places_;
  std::vector<KeyRecord> keys_;
  std::string strings_;
};

}  // namespace kst
