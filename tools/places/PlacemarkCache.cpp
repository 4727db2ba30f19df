/*
 * Turns the bytes of a placemark cache into Placemark records, and those into label rows.
 * ReadPlacemarkCache checks the size before it loads a file and puts the file name before the
 * parser's reason. ParsePlacemarkCache checks the header and then calls ReadRecord until the bytes
 * run out. Both steps share one Reader whose position only moves forward, so fields must be read
 * in exactly the order of the stream. PlacemarkRows works on the parsed records alone.
 */
#include "tools/places/PlacemarkCache.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/core/Utf8.h"

namespace kst {
namespace {

constexpr uint32_t kMagic = 0x31415926;
constexpr uint32_t kVersion = 13;
constexpr uint32_t kNoString = 0xFFFFFFFF;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180 / kPi;
// Deeper than the deepest sea, higher than the highest peak.
constexpr double kLowest = -12000, kHighest = 9000;

// The roles the globe takes and the feature code each becomes (a height by its sign).
struct RoleCode {
  std::string_view role;
  std::string_view code;
  std::string_view belowSeaLevel;
};
constexpr std::array<RoleCode, 4> kRoleCodes = {{
    {"H", "MT", "TRNU"},
    {"V", "VLC", "VLC"},
    {"K", "CONT", "CONT"},
    {"O", "OCN", "OCN"},
}};

// Reads the stream front to back; the first fault stops it with its byte.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool done() const { return at_ == bytes_.size(); }
  size_t at() const { return at_; }
  const std::string& fault() const { return fault_; }

  // Big-endian, for sizes up to 8: the two bytes 0x01 0x2C give 1 × 256 + 44 = 300. On failure the
  // position stays at the start of the number.
  bool Unsigned(size_t size, uint64_t& value) {
    if (bytes_.size() - at_ < size) return Fail("the file ends inside a number");
    value = 0;
    for (size_t i = 0; i < size; ++i) value = value << 8 | bytes_[at_ + i];
    at_ += size;
    return true;
  }
  bool Double(double& value) {
    uint64_t bits = 0;
    if (!Unsigned(8, bits)) return false;
    value = std::bit_cast<double>(bits);
    return std::isfinite(value) || Fail("a number that is not finite");
  }
  // A string as UTF-8; none reads as empty.
  bool String(std::string& value) {
    uint64_t count = 0;
    if (!Unsigned(4, count)) return false;
    value.clear();
    if (count == kNoString) return true;
    if (count % 2 != 0) return Fail("a string of an odd byte count");
    // Compared with what is left, before anything is appended, so a huge count cannot make the
    // loop run past the end.
    if (count > bytes_.size() - at_) return Fail("a string longer than the rest of the file");
    const size_t end = at_ + count;
    while (at_ < end) {
      uint32_t unit = Unit();
      if (unit >= 0xDC00 && unit < 0xE000) return Fail("a string with a lone low surrogate");
      if (unit >= 0xD800 && unit < 0xDC00) {
        if (at_ == end) return Fail("a string that ends inside a surrogate pair");
        const uint32_t low = Unit();
        if (low < 0xDC00 || low >= 0xE000) return Fail("a string with a broken surrogate pair");
        // Each half carries ten bits above the basic plane: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      }
      if (unit < 0x20 || unit == 0x7F) return Fail("a string with a control character");
      Utf8::Append(value, static_cast<char32_t>(unit));
    }
    return true;
  }
  bool Fail(std::string_view why) {
    // The byte is where reading stopped: the start of a number that is cut short, but just past a
    // value that was read and then refused.
    fault_ = fmt::format("{} at byte {}", why, at_);
    return false;
  }

 private:
  // Does no bounds check of its own: String calls it only before the end of a string whose even
  // byte count is known to fit.
  uint32_t Unit() {
    const uint32_t unit = static_cast<uint32_t>(bytes_[at_]) << 8 | bytes_[at_ + 1];
    at_ += 2;
    return unit;
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  std::string fault_;
};

bool ReadRecord(Reader& in, Placemark& p) {
  std::string description, state;
  double lon = 0, lat = 0, area = 0;
  uint64_t population = 0, gmt = 0, dst = 0;
  // The short-circuit chain fixes the field order and stops at the first fault. Description,
  // state, area and the two time fields are not kept, but must be read to reach the next record.
  if (!in.String(p.name) || !in.Double(lon) || !in.Double(lat) || !in.Double(p.altitude) ||
      !in.String(p.role) || !in.String(description) || !in.String(p.country) || !in.String(state) ||
      !in.Double(area) || !in.Unsigned(8, population) || !in.Unsigned(2, gmt) ||
      !in.Unsigned(1, dst))
    return false;
  if (p.name.empty()) return in.Fail("a place without a name");
  // The angles are still radians here; the slack admits a pole or an antimeridian that was rounded
  // slightly upwards.
  if (std::abs(lon) > kPi + 1e-9 || std::abs(lat) > kPi / 2 + 1e-9)
    return in.Fail("a position off the globe");
  if (p.altitude < kLowest || p.altitude > kHighest) return in.Fail("an altitude off the Earth");
  p.lon = lon * kDegrees;
  p.lat = lat * kDegrees;
  // A field with all 64 bits set becomes -1, the same value a fresh Placemark starts with.
  p.population = static_cast<int64_t>(population);
  return true;
}

}  // namespace

std::optional<std::vector<Placemark>> ParsePlacemarkCache(std::span<const uint8_t> bytes,
                                                          std::string& error) {
  Reader in(bytes);
  uint64_t magic = 0, version = 0;
  if (!in.Unsigned(4, magic) || !in.Unsigned(4, version)) {
    error = in.fault();
    return std::nullopt;
  }
  if (magic != kMagic) {
    error = fmt::format("not a placemark cache (magic {:#x})", magic);
    return std::nullopt;
  }
  if (version != kVersion) {
    error = fmt::format("version {} of the placemark cache, not {}", version, kVersion);
    return std::nullopt;
  }
  std::vector<Placemark> placemarks;
  while (!in.done()) {
    // Tested only while bytes remain, so a file of exactly the greatest number of records still
    // passes.
    if (placemarks.size() == kMaxPlacemarkRecords) {
      error = fmt::format("more than {} places", kMaxPlacemarkRecords);
      return std::nullopt;
    }
    Placemark p;
    if (!ReadRecord(in, p)) {
      // Records are numbered from 1, and the one that failed is not in the list yet, hence the 1
      // added.
      error = fmt::format("record {}: {}", placemarks.size() + 1, in.fault());
      return std::nullopt;
    }
    placemarks.push_back(std::move(p));
  }
  return placemarks;
}

std::optional<std::vector<Placemark>> ReadPlacemarkCache(const std::filesystem::path& file,
                                                         std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  if (size > kMaxPlacemarkFileBytes) {
    error = fmt::format("{}: {} bytes, more than a placemark cache holds", file.string(), size);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  auto placemarks = ParsePlacemarkCache(bytes, error);
  if (!placemarks) error = file.string() + ": " + error;
  return placemarks;
}

std::vector<PlaceRow> PlacemarkRows(const std::vector<Placemark>& placemarks, int& leftOut) {
  std::vector<PlaceRow> rows;
  leftOut = 0;
  for (const Placemark& p : placemarks) {
    const RoleCode* role = nullptr;
    for (const RoleCode& r : kRoleCodes)
      if (r.role == p.role) role = &r;
    if (!role) {
      ++leftOut;
      continue;
    }
    PlaceRow row;
    row.name = row.asciiName = p.name;
    // The sign of the altitude matters only for "H": -10900 gives TRNU and 4800 gives MT, while a
    // height of exactly 0 counts as MT.
    row.featureCode = std::string(p.altitude < 0 ? role->belowSeaLevel : role->code);
    row.lat = p.lat;
    row.lon = p.lon;
    row.elevation = row.dem = static_cast<int>(std::lround(p.altitude));
    row.population = kFeaturePopulation;
    // TRNU has no row in kCodePriorities, so its priority follows from kFeaturePopulation; the
    // other codes have fixed ones, such as 19 for CONT.
    row.priority = PriorityOf(row.featureCode, row.population);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kst
