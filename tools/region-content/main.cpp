// kestrane-region-content: builds the 3D terrain regions from the elevation data.
//
//   kestrane-region-content build --data CACHE --regions REGIONS.json --ramp RAMP.json
//                                 --out DIR [--places CITIES.txt] [--jobs N] [--only NAME,NAME…]
//       writes DIR/bundles/ (one bundle per region and per land tile), DIR/regions.json (the
//       bundles with their hashes, and each region's tile count, height range and number of
//       place labels: every place of the GeoNames cities dump CITIES.txt on its land tiles),
//       DIR/StreamingAssets/TileMaps.csv and DIR/StreamingAssets/TileImages/N.jpg
//   kestrane-region-content merge DIR BUNDLE_DIR PLATFORM
//       lists the bundles of DIR/regions.json in the manifest bundle BUNDLE_DIR/PLATFORM,
//       keeping the bundles it lists already (the files themselves are put there by the caller)
//
// Exit status: 0 on success, 1 when an input is unusable, 2 on a usage error.

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/bundle/BundleReader.h"
#include "platform/bundle/FileBytes.h"
#include "tiles/TileSceneCatalogue.h"
#include "tools/globe-content/ColorRamp.h"
#include "tools/globe-content/Elevation.h"
#include "tools/globe-content/ParallelFor.h"
#include "tools/region-content/RegionPlaces.h"
#include "tools/region-content/RegionTable.h"
#include "tools/region-content/RegionWriter.h"

namespace kst {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char* kSrtm = "deb/marble-qt-data/usr/share/marble/data/maps/earth/srtm";

int Usage() {
  fmt::print(stderr,
             "usage: kestrane-region-content build --data CACHE --regions REGIONS.json --ramp "
             "RAMP.json --out DIR [--places CITIES.txt] [--jobs N] [--only NAME,…]\n"
             "       kestrane-region-content merge DIR BUNDLE_DIR PLATFORM\n");
  return 2;
}

int Fail(const std::string& error) {
  fmt::print(stderr, "kestrane-region-content: {}\n", error);
  return 1;
}

// The catalogue line of a region: the middle of its box, its key, its picture, its bundle.
std::string CatalogueLine(const RegionBox& box, int picture) {
  // A box across the date line can have its middle beyond 180: west 170 and east 200 give 185,
  // written as −175. Dividing by 2.0 keeps half degrees.
  const double lon = (box.west + box.east) / 2.0, lat = (box.south + box.north) / 2.0;
  return fmt::format("{},{},{},{},{}", lon > 180 ? lon - 360 : lon, lat, box.name, picture,
                     TileSceneCatalogue::BundleNameOf(box.name));
}

// Loads every input before it creates a folder, so an unusable input leaves the output as it was.
// Then come the regions, the tiles they name, and last the two lists, which need the results of
// both. The options are taken by value because operator[] adds an empty entry for a missing key.
int Build(std::map<std::string, std::string> options) {
  for (const char* required : {"--data", "--regions", "--ramp", "--out"})
    if (!options.contains(required)) return Usage();
  // A missing --jobs reads as empty and counts as 1; atoi gives 0 for text that is no number,
  // which max raises to 1.
  ContentJobs() =
      std::max(1, std::atoi(options["--jobs"].empty() ? "1" : options["--jobs"].c_str()));
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  auto boxes = RegionTable::Load(options["--regions"], error);
  if (!boxes) return Fail(error);
  auto ramp = ColorRamp::Load(options["--ramp"], error);
  if (!ramp) return Fail(error);
  auto elevation = Elevation::LoadMosaic(fs::path(options["--data"]) / kSrtm, error);
  if (!elevation) return Fail(error);

  // Declared out here, not inside the if, because the writer keeps a pointer to it until the last
  // tile is written.
  std::optional<RegionPlaces> places;
  if (options.contains("--places")) {
    places = RegionPlaces::Load(options["--places"], error);
    if (!places) return Fail(error);
    fmt::print("kestrane-region-content: {} places ({} rows skipped)\n", places->size(),
               places->skipped());
  }

  std::set<std::string> only;
  // Splits at the commas: "A,B" gives A from 0 to 1, then B from 2 to 3, and stops at 4. Without
  // the option the set stays empty, which selects every region.
  for (size_t at = 0; at < options["--only"].size();) {
    size_t end = options["--only"].find(',', at);
    if (end == std::string::npos) end = options["--only"].size();
    only.insert(options["--only"].substr(at, end - at));
    at = end + 1;
  }

  const fs::path out = options["--out"];
  const fs::path bundles = out / "bundles", pictures = out / "StreamingAssets/TileImages";
  // The second call also makes the StreamingAssets folder that TileMaps.csv goes into.
  fs::create_directories(bundles);
  fs::create_directories(pictures);
  RegionWriter writer(*elevation, *ramp, bundles, pictures, places ? &*places : nullptr);
  // One slot per box, allocated up front: each job writes only its own summary and error, so the
  // jobs need no lock.
  std::vector<RegionWriter::Summary> summaries(boxes->size());
  std::vector<std::string> errors(boxes->size());
  ParallelFor(static_cast<int>(boxes->size()), ContentJobs(), [&](int i) {
    const RegionBox& box = (*boxes)[i];
    // A region left out keeps its empty summary, by which the listing below passes over it. The
    // picture number is the box's index in the whole table, so --only does not renumber the
    // pictures.
    if (!only.empty() && !only.contains(box.name)) return;
    writer.Write(box, i, summaries[i], errors[i]);
  });
  // Errors are looked at only after all jobs have ended, and the first in table order is reported,
  // whichever job failed first.
  for (const auto& e : errors)
    if (!e.empty()) return Fail(e);
  // Overlapping regions share their tiles: each tile bundle is written once.
  std::map<std::pair<int, int>, AssetBundleManifest::Entry> tileEntries;
  // Indexing creates an empty entry for a new corner and does nothing for a known one: two regions
  // that both list (45, 7) leave one tile to write.
  for (const auto& s : summaries)
    for (const auto& corner : s.corners) tileEntries[corner];
  // ParallelFor needs an index, which a map lacks, hence this list of pointers. They stay valid
  // because the map gains no entries from here on, and each job fills only the entry it points to.
  std::vector<std::pair<const std::pair<int, int>, AssetBundleManifest::Entry>*> todo;
  for (auto& t : tileEntries) todo.push_back(&t);
  std::vector<std::string> tileErrors(todo.size());
  ParallelFor(static_cast<int>(todo.size()), ContentJobs(), [&](int i) {
    writer.WriteTile(todo[i]->first.first, todo[i]->first.second, todo[i]->second, tileErrors[i]);
  });
  for (const auto& e : tileErrors)
    if (!e.empty()) return Fail(e);

  // Both lists are written afresh, so after a run with --only they hold just the chosen regions.
  std::ofstream csv(out / "StreamingAssets/TileMaps.csv", std::ios::trunc);
  csv << "longitude,latitude,key,picture,level\n";
  json listing = json::array();
  int tiles = 0;
  for (size_t i = 0; i < boxes->size(); ++i) {
    if (summaries[i].region.empty()) continue;
    csv << CatalogueLine((*boxes)[i], static_cast<int>(i)) << "\n";
    json bundleList = json::array();
    for (const auto& b : summaries[i].bundles)
      bundleList.push_back({{"name", b.name}, {"hash", b.hash}});
    json tileList = json::array();
    for (const auto& corner : summaries[i].corners) {
      // The corner is sure to be there, as the map was filled from these same summaries, and its
      // hash was set when the tile was written. A shared tile is listed under each of its regions.
      const auto& e = tileEntries.at(corner);
      tileList.push_back({{"name", e.name}, {"hash", e.hash}});
    }
    listing.push_back({{"region", summaries[i].region},
                       {"tiles", summaries[i].tiles},
                       {"minMetres", summaries[i].minMetres},
                       {"maxMetres", summaries[i].maxMetres},
                       {"places", summaries[i].places},
                       {"bundles", bundleList},
                       {"tileBundles", tileList}});
    // Counts per region, so a tile shared by two regions adds 2 to the total.
    tiles += summaries[i].tiles;
  }
  std::ofstream(out / "regions.json", std::ios::trunc) << json{{"regions", listing}}.dump(1);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  fmt::print("kestrane-region-content: {} regions, {} tiles in {:.1f} s\n", listing.size(), tiles,
             seconds);
  return 0;
}

// Puts this build's bundles into the platform's manifest: reads the listing, then the entries
// already there, joins the two with this build's taking precedence, and writes the manifest back
// over the old one.
int Merge(const fs::path& dir, const fs::path& bundleDir, const std::string& platform) {
  std::ifstream in(dir / "regions.json");
  // With exceptions off, a missing file or broken JSON gives a discarded value, which is no
  // object. That test has to come first, since looking up a key in such a value would throw.
  json listing = json::parse(in, nullptr, false);
  if (!listing.is_object() || !listing["regions"].is_array())
    return Fail((dir / "regions.json").string() + " is missing or unreadable");
  std::string error;
  AssetBundleManifest kept;
  std::vector<std::uint8_t> bytes;
  // If one of these steps fails, as when there is no manifest yet, `kept` stays empty and the new
  // manifest lists only this build's bundles.
  if (ReadFileBytes(bundleDir / platform, bytes, error, BundleReader::kDefaultMaxPayloadBytes)) {
    auto bundle = BundleReader::Read(bytes, platform, error);
    if (bundle) {
      if (auto manifest = AssetBundleManifest::FromBundle(*bundle, error)) kept = *manifest;
    }
  }
  std::set<std::string> ours;
  std::vector<AssetBundleManifest::Entry> entries;
  for (const auto& r : listing["regions"])
    for (const char* list : {"bundles", "tileBundles"})
      for (const auto& b : r[list]) {
        if (!ours.insert(b["name"].get<std::string>()).second) continue;  // a shared tile
        entries.push_back({b["name"].get<std::string>(), "", b["hash"].get<std::string>(), {}});
      }
  AssetBundleManifest manifest;
  // An old entry whose name this build also has is dropped, so a rebuilt bundle appears once, with
  // its new hash.
  for (const auto& e : kept.entries())
    if (!ours.contains(e.name)) manifest.Add(e);
  for (auto& e : entries) manifest.Add(std::move(e));
  const auto file = manifest.WriteBundle();
  std::ofstream out(bundleDir / platform, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Also catches a file that could not be opened, since writing to a failed stream leaves it
  // failed.
  if (!out) return Fail("cannot write " + (bundleDir / platform).string());
  fmt::print("kestrane-region-content: {} bundles listed in {}\n", manifest.entries().size(),
             (bundleDir / platform).string());
  return 0;
}

}  // namespace
}  // namespace kst

int main(int argc, char** argv) {
  using namespace kst;
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "merge") {
    // The program's name, the command and its three arguments make 5.
    if (argc != 5) return Usage();
    return Merge(argv[2], argv[3], argv[4]);
  }
  if (command != "build") return Usage();
  std::map<std::string, std::string> options;
  // Takes the arguments in pairs of name and value, the later one winning when a name is repeated.
  // The loop stops before a name without a value, which the next line turns into a usage error.
  for (int i = 2; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if ((argc - 2) % 2 != 0) return Usage();
  return Build(std::move(options));
}
