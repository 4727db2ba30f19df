// kestrane-places: makes the table of the globe's places from open data.
//
//   kestrane-places --cities cities500.txt --countries countries-50m.json
//       --features features.tsv --out places.json [--min-population N] [--placemarks DIR]
//
// Cities and towns from the GeoNames cities dump (every place of at least N inhabitants,
// default 100000, plus every capital and first-order seat), countries from Natural Earth
// (world-atlas TopoJSON) at the point of their largest polygon farthest from its edge, the
// peaks, volcanoes, continents and oceans of the placemark caches in DIR (elevplacemarks.cache,
// boundaryplacemarks.cache), and the curated table of natural features, which completes them (a
// curated place of a name the caches have is left out). A cache that is missing or damaged is
// reported and left out; the table is made from the rest. Writes the scene file that the globe
// includes (docs/places.md). Exit status 0 on success, 1 on bad input, 2 on a usage error.

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tools/places/GeoNamesCities.h"
#include "tools/places/PlacemarkCache.h"
#include "tools/places/Sources.h"

namespace {

int Usage() {
  std::fputs(
      "usage: kestrane-places --cities FILE --countries FILE --features FILE --out FILE "
      "[--min-population N] [--placemarks DIR]\n",
      stderr);
  return 2;
}

constexpr const char* kPlacemarkFiles[] = {"elevplacemarks.cache", "boundaryplacemarks.cache"};

// The rows of every readable cache in `dir`; what cannot be read is reported and left out.
std::vector<kst::PlaceRow> PlacemarkRows(const std::filesystem::path& dir) {
  std::vector<kst::PlaceRow> rows;
  for (const char* name : kPlacemarkFiles) {
    std::string error;
    const auto placemarks = kst::ReadPlacemarkCache(dir / name, error);
    if (!placemarks) {
      std::fprintf(stderr, "kestrane-places: %s; its places are left out\n", error.c_str());
      continue;
    }
    int leftOut = 0;
    const std::vector<kst::PlaceRow> taken = kst::PlacemarkRows(*placemarks, leftOut);
    std::printf("kestrane-places: %s: %zu places taken, %d left out\n", name, taken.size(),
                leftOut);
    rows.insert(rows.end(), taken.begin(), taken.end());
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  if (argc % 2 == 0 || !args.count("--cities") || !args.count("--countries") ||
      !args.count("--features") || !args.count("--out"))
    return Usage();
  int minPopulation = 100000;
  if (args.count("--min-population")) {
    try {
      minPopulation = std::stoi(args["--min-population"]);
    } catch (const std::exception&) {
      return Usage();
    }
  }
  std::string error;
  const auto cities = kst::ReadGeoNamesCities(args["--cities"], minPopulation, error);
  const auto countries = cities ? kst::ReadCountryLabels(args["--countries"], error) : std::nullopt;
  const auto features =
      countries ? kst::ReadCuratedFeatures(args["--features"], error) : std::nullopt;
  if (!features) {
    std::fprintf(stderr, "kestrane-places: %s\n", error.c_str());
    return 1;
  }
  std::vector<kst::PlaceRow> rows = cities->rows;
  rows.insert(rows.end(), countries->begin(), countries->end());
  std::vector<kst::PlaceRow> cached;
  if (args.count("--placemarks")) cached = PlacemarkRows(args["--placemarks"]);
  std::set<std::string> cachedNames;
  for (const kst::PlaceRow& r : cached) cachedNames.insert(r.name);
  rows.insert(rows.end(), cached.begin(), cached.end());
  size_t curated = 0;
  for (const kst::PlaceRow& r : *features)
    if (!cachedNames.count(r.name)) {
      rows.push_back(r);
      ++curated;
    }
  if (!kst::WritePlacesScene(rows, args["--out"], error)) {
    std::fprintf(stderr, "kestrane-places: %s\n", error.c_str());
    return 1;
  }
  std::printf(
      "kestrane-places: %zu cities (%d lines skipped), %zu countries, %zu cached features, %zu "
      "curated features\n",
      cities->rows.size(), cities->skipped, countries->size(), cached.size(), curated);
  return 0;
}
