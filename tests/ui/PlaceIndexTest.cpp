// The index of place names: what a query suggests, in which order, and how a damaged file is
// refused.
#include "ui/PlaceIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"

namespace kst {
namespace {

using Place = PlaceIndex::Place;
using Kind = PlaceIndex::Kind;

// Builds small indexes in memory, reads them back and checks what the queries answer. Loaded makes
// the round trip through Build and FromBytes, and Names turns the suggested places into text that
// a case can list. The damage test starts from the same valid bytes, spoils them in one way per
// case with the offset helpers and expects no index but a reason. The last tests cover names
// beyond the length limit and a path with no file.
std::vector<Place> SmallWorld() {
  return {
      {"Tokyo", 35.6895, 139.69171, 8336599, "JP"},
      {"São Paulo", -23.5475, -46.63611, 10021295, "BR"},
      {"Köln", 50.93333, 6.95, 963395, "DE"},
      {"York", 53.95763, -1.08271, 144202, "GB"},
      {"New York City", 40.71427, -74.00597, 8804190, "US"},
      {"Yorktown", 37.23876, -76.50967, 195, "US"},
      {"Tokyo", -35.1, 150.1, 12, "AU"},  // a small namesake
      {"Japan", 36.0, 138.0, 126000000, "JP", Kind::Country},
      {"Mount Fuji", 35.3606, 138.7274, 0, "JP", Kind::Feature},
      {"Sao", 10.0, 10.0, 50, ""},
  };
}

// A failed load is only recorded here and null is returned, so callers assert the pointer before
// they use it.
std::unique_ptr<PlaceIndex> Loaded(const std::vector<Place>& places) {
  std::string error;
  auto index = PlaceIndex::FromBytes(PlaceIndex::Build(places), error);
  EXPECT_NE(index, nullptr) << error;
  return index;
}

std::vector<std::string> Names(const PlaceIndex& index, const std::string& query,
                               size_t limit = 8) {
  std::vector<std::string> out;
  for (std::uint32_t i : index.Suggest(query, limit)) {
    const Place p = index.place(i);
    // The country tells namesakes apart, as in "Tokyo/JP" and "Tokyo/AU"; a place without one
    // keeps its bare name, "Sao".
    out.push_back(p.name + (p.country.empty() ? "" : "/" + p.country));
  }
  return out;
}

struct SuggestCase {
  const char* query;
  std::vector<std::string> names;
};

TEST(PlaceIndex, SuggestsExactThenPrefixThenLaterWordsByPopulation) {
  const auto loaded = Loaded(SmallWorld());
  ASSERT_NE(loaded, nullptr);
  const PlaceIndex& index = *loaded;
  // The kind of match outranks population. For "york", York is the exact name, Yorktown (195
  // people) starts with the query, and New York City (8,804,190) comes last because only its
  // second word matches. Population decides within one kind, as between the two Tokyos.
  const SuggestCase cases[] = {
      {"tokyo", {"Tokyo/JP", "Tokyo/AU"}},
      {"TOK", {"Tokyo/JP", "Tokyo/AU"}},
      {"sao paulo", {"São Paulo/BR"}},
      {"São", {"Sao", "São Paulo/BR"}},  // the exact name first, whatever the population
      {"sa", {"São Paulo/BR", "Sao"}},
      {"koln", {"Köln/DE"}},
      {"KÖLN", {"Köln/DE"}},
      {"york", {"York/GB", "Yorktown/US", "New York City/US"}},
      {"new york", {"New York City/US"}},
      {"city", {"New York City/US"}},
      {"fuji", {"Mount Fuji/JP"}},
      {"ja", {"Japan/JP"}},
      {"  tokyo  ", {"Tokyo/JP", "Tokyo/AU"}},
      {"tokyoo", {}},
      {"", {}},
      {"   ", {}},
      {"x", {}},
  };
  for (const SuggestCase& c : cases) EXPECT_EQ(Names(index, c.query), c.names) << c.query;
  // The limit cuts the ranked list from its end, so 1 leaves the best match and 0 leaves nothing.
  EXPECT_EQ(Names(index, "tokyo", 1), std::vector<std::string>{"Tokyo/JP"});
  EXPECT_EQ(Names(index, "tokyo", 0), std::vector<std::string>{});
}

TEST(PlaceIndex, KeepsEveryFieldOfAPlace) {
  const auto loaded = Loaded(SmallWorld());
  ASSERT_NE(loaded, nullptr);
  const PlaceIndex& index = *loaded;
  ASSERT_EQ(index.placeCount(), SmallWorld().size());
  const auto found = index.FindExact("mount fuji");
  ASSERT_TRUE(found);
  const Place p = index.place(*found);
  EXPECT_EQ(p.name, "Mount Fuji");
  EXPECT_NEAR(p.latitude, 35.3606, 1e-5);
  // Coordinates are stored as 32-bit floats. Near 138 these lie about 1.5e-5 apart, so rounding
  // costs at most about 0.8e-5 and stays within the tolerance.
  EXPECT_NEAR(p.longitude, 138.7274, 1e-5);
  EXPECT_EQ(p.population, 0u);
  EXPECT_EQ(p.country, "JP");
  EXPECT_EQ(p.kind, Kind::Feature);
}

TEST(PlaceIndex, FindExactTakesOnlyAWholeNameTheMostPopulousFirst) {
  const auto loaded = Loaded(SmallWorld());
  ASSERT_NE(loaded, nullptr);
  const PlaceIndex& index = *loaded;
  const auto tokyo = index.FindExact("TOKYO");
  ASSERT_TRUE(tokyo);
  EXPECT_EQ(index.place(*tokyo).country, "JP");
  EXPECT_EQ(index.FindExact("tok"), std::nullopt);
  EXPECT_EQ(index.FindExact("york city"), std::nullopt);  // a later word is no whole name
  EXPECT_EQ(index.FindExact(""), std::nullopt);
}

// A damage done to a valid file, and what the reason must say.
struct DamageCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  const char* reason;
};

// Writes the lowest byte first, so 0x7FFFFFFF becomes FF FF FF 7F. The four bytes from the offset
// on must already exist.
void PutU32At(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutF32At(std::vector<std::uint8_t>& b, size_t at, float f) {
  std::uint32_t bits;
  // Copying the bytes keeps the float's bit pattern, NaN included, where a cast would convert the
  // value.
  std::memcpy(&bits, &f, 4);
  PutU32At(b, at, bits);
}
// The place records start after a header of 20 bytes. Within a record the cases below reach the
// latitude at 0, the longitude at 4, the name's offset at 12 and the kind at 20.
constexpr size_t kFirstPlace = 20;
constexpr size_t kPlaceBytes = 24;
// The key records follow the places. Only the low 16 bits of the place count at byte 8 are read,
// enough for this small world: ten places give 20 + 24 × 10 = 260.
size_t FirstKey(const std::vector<std::uint8_t>& b) {
  return kFirstPlace + kPlaceBytes * (b[8] | b[9] << 8);
}

TEST(PlaceIndex, RefusesADamagedFileWithAReason) {
  const DamageCase cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "no header"},
      {"other magic", [](auto& b) { b[0] = 'X'; }, "no header"},
      {"cut short", [](auto& b) { b.pop_back(); }, "header says"},
      {"one byte more", [](auto& b) { b.push_back(0); }, "header says"},
      {"huge place count", [](auto& b) { PutU32At(b, 8, 0xFFFFFFFF); }, "implausible"},
      {"latitude 91", [](auto& b) { PutF32At(b, kFirstPlace, 91); }, "place 0 is damaged"},
      {"longitude NaN", [](auto& b) { PutF32At(b, kFirstPlace + 4, std::nanf("")); },
       "place 0 is damaged"},
      {"name past the strings", [](auto& b) { PutU32At(b, kFirstPlace + 12, 0x7FFFFFFF); },
       "place 0 is damaged"},
      {"unknown kind", [](auto& b) { b[kFirstPlace + 20] = 9; }, "place 0 is damaged"},
      {"key of no place", [](auto& b) { PutU32At(b, FirstKey(b) + 8, 1000); }, "key 0 is damaged"},
      {"keys out of order",
       [](auto& b) {
         // The first key points at the text of the last one.
         const size_t last = FirstKey(b) + 12 * ((b[12] | b[13] << 8) - 1);
         // Only the first six bytes of the 12-byte key are copied. The place number at byte 8
         // stays valid, so the order is the one thing wrong.
         for (int i = 0; i < 6; ++i) b[FirstKey(b) + i] = b[last + i];
       },
       "out of order"},
  };
  const std::vector<std::uint8_t> good = PlaceIndex::Build(SmallWorld());
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its own copy, so no damage carries over to the next.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    std::string error;
    EXPECT_EQ(PlaceIndex::FromBytes(bytes, error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(PlaceIndex, AnOverlongNameIsCutBetweenCharacters) {
  // 40,000 two-byte letters after two one-byte letters: the byte limit (65,535) falls inside a
  // letter, and an ill-formed byte grows to three bytes when it is replaced.
  struct Case {
    const char* name;
    std::string text;
  };
  std::string letters = "ab";
  for (int i = 0; i < 40'000; ++i) letters += "é";
  const Case cases[] = {
      {"two-byte letters", letters},
      {"ill-formed bytes", "b" + std::string(30'000, '\xff')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto loaded = Loaded({{c.text, 1, 2, 3, "FR"}});
    ASSERT_NE(loaded, nullptr);
    const std::string stored = loaded->place(0).name;
    EXPECT_TRUE(Utf8::IsValid(stored));
    // The cut gives up no more than the broken character. Two letters and 32,766 two-byte ones
    // make 65,534 bytes; one letter and 21,844 three-byte replacements make 65,533.
    EXPECT_GT(stored.size(), 65'530u);
    EXPECT_LE(stored.size(), 65'535u);
    EXPECT_EQ(stored, Utf8::Sanitized(c.text).substr(0, stored.size()));
    // The first four bytes are "ab" and one whole "é", or "b" and three ill-formed bytes; either
    // query must still find the shortened name.
    EXPECT_EQ(Names(*loaded, c.text.substr(0, 4)).size(), 1u);
  }
}

TEST(PlaceIndex, AMissingFileIsRefused) {
  std::string error;
  EXPECT_EQ(PlaceIndex::Load("/nonexistent/places.idx", error), nullptr);
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace kst
