// kestrane-places: makes the table of the globe's places from open data.
//
//   kestrane-places --cities cities500.txt --countries countries-50m.json
//       --features features.tsv --out places.json [--min-population N]
//
// Cities and towns from the GeoNames cities dump (every place of at least N inhabitants,
// default 100000, plus every capital and first-order seat), countries from Natural Earth
// (world-atlas TopoJSON) at the point of their largest polygon farthest from its edge, and the
// curated table of natural features. Writes the scene file that the globe includes
// (docs/places.md). Exit status 0 on success, 1 on bad input, 2 on a usage error.

#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <string>

#include "tools/places/GeoNamesCities.h"
#include "tools/places/Sources.h"

namespace {

int Usage() {
  std::fputs(
      "usage: kestrane-places --cities FILE --countries FILE --features FILE --out FILE "
      "[--min-population N]\n",
      stderr);
  return 2;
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
  rows.insert(rows.end(), features->begin(), features->end());
  if (!kst::WritePlacesScene(rows, args["--out"], error)) {
    std::fprintf(stderr, "kestrane-places: %s\n", error.c_str());
    return 1;
  }
  std::printf("kestrane-places: %zu cities (%d lines skipped), %zu countries, %zu features\n",
              cities->rows.size(), cities->skipped, countries->size(), features->size());
  return 0;
}
