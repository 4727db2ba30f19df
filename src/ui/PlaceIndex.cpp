/*
 * Builds, checks and searches a byte-coded index of place names. Build turns places into
 * fixed-size records and a sorted table of folded keys, with the texts pooled in one string.
 * FromBytes reads the same layout back and hands out an index only when its sizes, offsets, place
 * numbers and key order hold. Suggest relies on that: it halves its way into the keys and follows
 * their place numbers with no further test. FindExact asks Suggest for one result and then
 * compares the full folded name.
 */
#include "ui/PlaceIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/Utf8.h"
#include "platform/text/SearchFolding.h"

namespace kst {
namespace {

constexpr char kMagic[8] = {'K', 'S', 'T', 'P', 'L', 'C', '0', '1'};
// The magic, then the place count, key count and string bytes at offsets 8, 12 and 16: 20 bytes.
constexpr size_t kHeaderBytes = 8 + 3 * 4;
// Four 4-byte fields, a 2-byte name length, 2 country bytes, the kind and 3 zero bytes: 16 + 2 + 2
// + 1 + 3 = 24. Build and FromBytes both depend on this sum.
constexpr size_t kPlaceBytes = 24;
constexpr size_t kKeyBytes = 12;
// Far more than the world has places; a count beyond it is a damaged file.
constexpr std::uint32_t kMaxPlaces = 5'000'000;

// The top byte is made unsigned before its shift, because 128 or more shifted by 24 does not fit a
// signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
float F32(const std::uint8_t* p) {
  const std::uint32_t bits = U32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutU32(out, bits);
}

// The longest start of valid UTF-8 text that fits in `limit` bytes (a cut inside a character
// would leave half of it).
std::string CutAtCharacter(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte to be dropped. While it is a continuation byte, the cut lies
  // inside a character and moves back; a two-byte character with a limit of 1 leaves an empty
  // string.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// The keys of a folded name: the whole name, then every later word's start.
template <class F>
void ForEachKey(std::string_view folded, F&& f) {
  // "new york city" gives the whole text, then "york city" and "city" as later words. The views
  // point into `folded`, so a callback that keeps them must copy them.
  f(folded, false);
  for (size_t i = 0; i < folded.size(); ++i)
    if (folded[i] == ' ' && i + 1 < folded.size()) f(folded.substr(i + 1), true);
}

}  // namespace

std::vector<std::uint8_t> PlaceIndex::Build(const std::vector<Place>& places) {
  std::string strings;
  // Identical strings are stored once.
  std::map<std::string, std::uint32_t, std::less<>> offsets;
  // Returns the offset of a text in the pool, appending it only when it is new. A key whose folded
  // text equals a stored name therefore shares that name's bytes.
  const auto intern = [&](std::string_view s) {
    if (auto it = offsets.find(s); it != offsets.end()) return it->second;
    const auto offset = static_cast<std::uint32_t>(strings.size());
    strings.append(s);
    offsets.emplace(std::string(s), offset);
    return offset;
  };
  struct Key {
    std::string text;
    bool laterWord;
    std::uint32_t place;
  };
  std::vector<Key> keys;
  std::vector<std::uint8_t> records;
  for (std::uint32_t i = 0; i < places.size(); ++i) {
    const Place& p = places[i];
    // The length field has 16 bits, so the name is cut to 65535 bytes before its size is narrowed.
    const std::string name = CutAtCharacter(Utf8::Sanitized(p.name), 0xFFFF);
    PutF32(records, static_cast<float>(p.latitude));
    PutF32(records, static_cast<float>(p.longitude));
    PutU32(records, p.population);
    PutU32(records, intern(name));
    PutU16(records, static_cast<std::uint16_t>(name.size()));
    records.push_back(p.country.size() > 0 ? p.country[0] : 0);
    records.push_back(p.country.size() > 1 ? p.country[1] : 0);
    records.push_back(static_cast<std::uint8_t>(p.kind));
    records.insert(records.end(), 3, 0);
    const std::string folded = CutAtCharacter(SearchFolding::Fold(name), 0xFFFF);
    // The place keeps its record, so later place numbers still match the input order, but no
    // search can find it.
    if (folded.empty()) continue;
    ForEachKey(folded, [&](std::string_view k, bool later) {
      keys.push_back({std::string(k), later, i});
    });
  }
  // Sorting by bytes is what FromBytes checks and Suggest's binary search needs. Equal keys may
  // land in either order, which Suggest's ranking evens out.
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.text < b.text; });
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  PutU32(out, static_cast<std::uint32_t>(places.size()));
  PutU32(out, static_cast<std::uint32_t>(keys.size()));
  // Key texts go after the names; the string count is known once they are in.
  std::vector<std::uint8_t> keyRecords;
  for (const Key& k : keys) {
    PutU32(keyRecords, intern(k.text));
    PutU16(keyRecords, static_cast<std::uint16_t>(k.text.size()));
    keyRecords.push_back(k.laterWord ? 1 : 0);
    keyRecords.push_back(0);
    PutU32(keyRecords, k.place);
  }
  PutU32(out, static_cast<std::uint32_t>(strings.size()));
  out.insert(out.end(), records.begin(), records.end());
  out.insert(out.end(), keyRecords.begin(), keyRecords.end());
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

std::unique_ptr<PlaceIndex> PlaceIndex::FromBytes(std::vector<std::uint8_t> bytes,
                                                  std::string& error) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    error = "not a place index (no header)";
    return nullptr;
  }
  const std::uint32_t placeCount = U32(&bytes[8]);
  const std::uint32_t keyCount = U32(&bytes[12]);
  const std::uint32_t stringBytes = U32(&bytes[16]);
  if (placeCount > kMaxPlaces || keyCount > 64ull * kMaxPlaces) {
    error = "place index: implausible counts";
    return nullptr;
  }
  // The 64-bit factors keep the products from wrapping. One place "New York" with the keys "new
  // york" and "york" needs 20 + 24 + 2 * 12 + 20 = 88 bytes, the last 20 being the texts of 8, 8
  // and 4 bytes.
  const unsigned long long expected =
      kHeaderBytes + 1ull * placeCount * kPlaceBytes + 1ull * keyCount * kKeyBytes + stringBytes;
  if (expected != bytes.size()) {
    error = "place index: the file is " + std::to_string(bytes.size()) +
            " bytes, its header says " + std::to_string(expected);
    return nullptr;
  }
  auto index = std::unique_ptr<PlaceIndex>(new PlaceIndex);
  const std::uint8_t* p = bytes.data() + kHeaderBytes;
  const std::uint8_t* keysStart = p + 1ull * placeCount * kPlaceBytes;
  const std::uint8_t* stringsStart = keysStart + 1ull * keyCount * kKeyBytes;
  index->strings_.assign(reinterpret_cast<const char*>(stringsStart), stringBytes);
  // Subtracting instead of adding offset and length avoids a 32-bit wrap, and the first test keeps
  // the subtraction from going below zero. With 20 string bytes, offset 16 and length 4 pass,
  // while offset 17 and length 4 fail.
  const auto inStrings = [&](std::uint32_t offset, std::uint16_t length) {
    return offset <= stringBytes && length <= stringBytes - offset;
  };
  index->places_.reserve(placeCount);
  for (std::uint32_t i = 0; i < placeCount; ++i, p += kPlaceBytes) {
    PlaceRecord r{F32(p),      F32(p + 4),  U32(p + 8),
                  U32(p + 12), U16(p + 16), {char(p[18]), char(p[19])},
                  p[20]};
    // NaN would slip through the range tests, since its comparisons are false, hence the finite
    // test. The limit on kind lets place() cast it to a named Kind.
    if (!std::isfinite(r.latitude) || !std::isfinite(r.longitude) || std::fabs(r.latitude) > 90 ||
        std::fabs(r.longitude) > 180 || r.kind > 2 || !inStrings(r.nameOffset, r.nameLength)) {
      error = "place index: place " + std::to_string(i) + " is damaged";
      return nullptr;
    }
    index->places_.push_back(r);
  }
  index->keys_.reserve(keyCount);
  for (std::uint32_t i = 0; i < keyCount; ++i, p += kKeyBytes) {
    KeyRecord k{U32(p), U16(p + 4), p[6] != 0, U32(p + 8)};
    // Suggest indexes places_ by this number unchecked, and Str would throw on an offset past the
    // end, so both are settled before the key is used.
    if (!inStrings(k.offset, k.length) || k.place >= placeCount) {
      error = "place index: key " + std::to_string(i) + " is damaged";
      return nullptr;
    }
    if (i > 0) {
      const KeyRecord& prev = index->keys_.back();
      // Equal neighbours are allowed, because several places can share a key.
      if (index->Str(prev.offset, prev.length) > index->Str(k.offset, k.length)) {
        error = "place index: the keys are out of order at " + std::to_string(i);
        return nullptr;
      }
    }
    index->keys_.push_back(k);
  }
  return index;
}

std::unique_ptr<PlaceIndex> PlaceIndex::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  auto index = FromBytes(std::move(bytes), error);
  if (!index) error = path + ": " + error;
  return index;
}

PlaceIndex::Place PlaceIndex::place(std::uint32_t i) const {
  // A number outside the index throws std::out_of_range here.
  const PlaceRecord& r = places_.at(i);
  Place out;
  out.name = std::string(Str(r.nameOffset, r.nameLength));
  out.latitude = r.latitude;
  out.longitude = r.longitude;
  out.population = r.population;
  for (char c : r.country)
    if (c) out.country += c;
  out.kind = static_cast<Kind>(r.kind);
  return out;
}

std::vector<std::uint32_t> PlaceIndex::Suggest(std::string_view query, size_t limit) const {
  const std::string q = SearchFolding::Fold(query);
  if (q.empty() || limit == 0) return {};
  // Finds the first key not below the query. Keys that start with the query sit together from
  // there on, so the walk can stop at the first one that doesn't.
  auto it = std::lower_bound(
      keys_.begin(), keys_.end(), std::string_view(q),
      [&](const KeyRecord& k, std::string_view v) { return Str(k.offset, k.length) < v; });
  // Rank 0: the whole name equals the query; 1: the whole name starts with it; 2: a later word.
  struct Candidate {
    int rank;
    std::uint32_t population;
    std::uint32_t place;
  };
  const auto better = [](const Candidate& a, const Candidate& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.population != b.population) return a.population > b.population;
    // The place number settles the remaining ties, so the result does not depend on how equal keys
    // were ordered.
    return a.place < b.place;
  };
  std::vector<Candidate> best;  // sorted, at most `limit` distinct places
  for (; it != keys_.end(); ++it) {
    const std::string_view key = Str(it->offset, it->length);
    if (key.substr(0, q.size()) != q) break;
    // For "york", the name York ranks 0, Yorkshire 1 and New York 2: a later word stays at 2 even
    // when it equals the query.
    const Candidate c{it->laterWord ? 2 : (key.size() == q.size() ? 0 : 1),
                      places_[it->place].population, it->place};
    // A full list can only be changed by a candidate that beats its last entry.
    if (best.size() == limit && !better(c, best.back())) continue;
    auto same = std::find_if(best.begin(), best.end(),
                             [&](const Candidate& b) { return b.place == c.place; });
    // One place can match through several keys, as a name with a repeated word does; only its best
    // match stays, so it takes one slot.
    if (same != best.end()) {
      if (!better(c, *same)) continue;
      best.erase(same);
    }
    best.insert(std::upper_bound(best.begin(), best.end(), c, better), c);
    // The insertion may bring the list to limit + 1 entries; the worst one leaves.
    if (best.size() > limit) best.pop_back();
  }
  std::vector<std::uint32_t> out;
  for (const Candidate& c : best) out.push_back(c.place);
  return out;
}

std::optional<std::uint32_t> PlaceIndex::FindExact(std::string_view name) const {
  // An equal whole name outranks other matches, so one result is enough. If New York is the only
  // match for "york", it comes back here but fails the comparison below, and the answer is empty.
  const std::vector<std::uint32_t> best = Suggest(name, 1);
  if (best.empty()) return std::nullopt;
  const PlaceRecord& r = places_[best.front()];
  if (SearchFolding::Fold(Str(r.nameOffset, r.nameLength)) != SearchFolding::Fold(name))
    return std::nullopt;
  return best.front();
}

}  // namespace kst
