// kestrane-globe-content: makes the globe content from real data.
//
//   kestrane-globe-content build --data CACHE --authored CONTENT --out OUT [--work DIR]
//       [--jobs N] [--levels 2K,4K,8K]
//
// CACHE is the package cache of scripts/content.sh, CONTENT the authored content folder (the
// ramps and the data-source notice below CONTENT/globe, the build settings, the main scene's
// globe camera rig CONTENT/scenes/globe/camera-rig.json, whose orbit the globe scenes' cameras
// take over), OUT the build's content folder, DIR the build's working folder (default OUT/work).
// Writes the textures of every level and style, the globe meshes, the sky, the built-in asset
// file, the library templates, the globe scenes and the source description of their bundles
// (docs/globe-content.md). Exit status 0 on success, 1 on bad input, 2 on a usage error.

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "GlobeCameraRig.h"
#include "GlobeContentWriter.h"
#include "GlobeMesh.h"
#include "GlobeTextures.h"
#include "ParallelFor.h"
#include "SkyMap.h"
#include "SourceData.h"

namespace kst {
namespace {

struct Options {
  std::filesystem::path data, authored, out, work;
  std::vector<std::string> levels = {"2K", "4K", "8K"};
};

class Stopwatch {
 public:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Writes the two hemisphere halves of a whole-globe picture, in parallel.
bool SaveHalves(const Raster& globe, const GlobeContentWriter& writer, std::string_view set,
                std::string_view level, int quality, std::string& error) {
  std::string errors[2];
  bool ok[2] = {false, false};
  int half = globe.width() / 2;
  ParallelFor(2, ContentJobs(), [&](int h) {
    Raster part = globe.Crop(h * half, half);
    ok[h] = part.Save(writer.TextureDir(level) / TextureFile(set, level, h), quality, errors[h]);
  });
  if (!ok[0] || !ok[1]) {
    error = ok[0] ? errors[1] : errors[0];
    return false;
  }
  // A small picture of the whole map of the first level, for looking at the content.
  if (level == kContentLevels.front().name)
    return globe.Resized(512, 256).Save(writer.PreviewFile(set), 0, error);
  return true;
}

bool BuildLevel(const SourceData& data, const ContentLevel& level, const GlobeContentWriter& writer,
                std::string& error) {
  Stopwatch clock;
  GlobeTextures t(data, level);
  int q = level.jpegQuality;
  Raster surface = t.Surface();
  bool ok = SaveHalves(surface, writer, "Surface", level.name, q, error) &&
            SaveHalves(t.Borders(surface), writer, "Borders", level.name, q, error);
  surface = Raster();
  ok = ok && SaveHalves(t.Specular(), writer, "Specular", level.name, q, error) &&
       SaveHalves(t.Normal(), writer, "Normal", level.name, q, error) &&
       SaveHalves(t.Lights(), writer, "Lights", level.name, q, error) &&
       SaveHalves(t.Clouds(), writer, "Clouds", level.name, q, error) &&
       SaveHalves(t.Sea(), writer, "Sea", level.name, q, error) &&
       SaveHalves(t.SeaSpecular(), writer, "SeaSpecular", level.name, q, error) &&
       SaveHalves(t.SeaNormal(), writer, "SeaNormal", level.name, q, error) &&
       SaveHalves(t.Aster(), writer, "Aster", level.name, q, error);
  if (ok) fmt::print("globe-content: {} textures in {:.1f} s\n", level.name, clock.Seconds());
  return ok;
}

bool BuildMeshes(const GlobeContentWriter& writer, std::string& error) {
  // Surface, night lights just above it, clouds a little higher.
  constexpr float kRadii[] = {40.0f, 40.04f, 40.3f};
  // Quads per hemisphere along each direction, 2.8125° each. The software rasteriser's cost
  // follows the triangles more than their pixels; at 64 the outline stays within a quarter of a
  // pixel of the sphere at every zoom of the orbit camera (which always looks at the centre).
  constexpr int kSegments = 64;
  for (size_t m = 0; m < GlobeContentWriter::kMeshes.size(); ++m) {
    for (int h = 0; h < 2; ++h) {
      MeshData mesh = GlobeMesh::Make(
          h == 0 ? GlobeMesh::Hemisphere::West : GlobeMesh::Hemisphere::East, kRadii[m], kSegments);
      auto path = writer.MeshDir() /
                  fmt::format("{}_{}.kmesh", GlobeContentWriter::kMeshes[m], kHemispheres[h]);
      std::filesystem::create_directories(path.parent_path());
      auto bytes = mesh.Encode();
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        error = "cannot write " + path.string();
        return false;
      }
    }
  }
  return true;
}

bool BuildSky(const SourceData& data, const GlobeContentWriter& writer, std::string& error) {
  auto sky = SkyMap::Make(data.starsFile, data.milkyWay, 4096, error);
  if (!sky || !sky->Save(writer.SkyFile(), 90, error) ||
      !sky->Resized(1024, 512).Save(writer.PreviewFile("Sky"), 0, error))
    return false;
  // The ASTER style's specular map: one grey pixel of 66/255.
  Raster specNull(1, 1, 3, 66.0f / 255.0f);
  return specNull.Save(writer.SpecNullFile(), 100, error);
}

std::string ProbeMarkerText(const std::filesystem::path& authored) {
  std::ifstream in(authored / "build-settings.json");
  auto doc = nlohmann::json::parse(in, nullptr, false, true);
  if (doc.is_object() && doc.contains("ProbeMarkerText") && doc["ProbeMarkerText"].is_string())
    return doc["ProbeMarkerText"].get<std::string>();
  return "";
}

int Build(const Options& options) {
  Stopwatch clock;
  std::string error;
  const auto orbit =
      GlobeCameraRig::OrbitFields(options.authored / "scenes/globe/camera-rig.json", error);
  if (!orbit) {
    fmt::print(stderr, "kestrane-globe-content: {}\n", error);
    return 1;
  }
  auto data = SourceData::Load(options.data, options.authored, error);
  if (!data) {
    fmt::print(stderr, "kestrane-globe-content: {}\n", error);
    return 1;
  }
  fmt::print("globe-content: sources read in {:.1f} s\n", clock.Seconds());
  GlobeContentWriter writer(options.out, options.work);
  std::string marker = ProbeMarkerText(options.authored);
  if (marker.empty()) {
    fmt::print(stderr, "kestrane-globe-content: no ProbeMarkerText in {}\n",
               (options.authored / "build-settings.json").string());
    return 1;
  }
  bool ok = BuildMeshes(writer, error) && BuildSky(*data, writer, error);
  for (const auto& name : options.levels) {
    if (!ok) break;
    ok = BuildLevel(*data, LevelNamed(name), writer, error);
  }
  ok = ok && writer.WriteAll(marker, options.authored / "globe/DATA-SOURCES.txt", *orbit, error);
  if (!ok) {
    fmt::print(stderr, "kestrane-globe-content: {}\n", error);
    return 1;
  }
  fmt::print("globe-content: done in {:.1f} s\n", clock.Seconds());
  return 0;
}

int Usage() {
  fmt::print(stderr,
             "usage: kestrane-globe-content build --data CACHE --authored CONTENT --out OUT "
             "[--work DIR] [--jobs N] [--levels 2K,4K,8K]\n");
  return 2;
}

}  // namespace
}  // namespace kst

int main(int argc, char** argv) {
  using namespace kst;
  if (argc < 2 || std::string_view(argv[1]) != "build") return Usage();
  Options options;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--data") {
      options.data = value;
    } else if (arg == "--authored") {
      options.authored = value;
    } else if (arg == "--out") {
      options.out = value;
    } else if (arg == "--work") {
      options.work = value;
    } else if (arg == "--jobs") {
      ContentJobs() = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--levels") {
      options.levels.clear();
      for (size_t start = 0; start <= value.size();) {
        size_t comma = value.find(',', start);
        std::string level = value.substr(start, comma - start);
        bool known = false;
        for (const auto& l : kContentLevels) known = known || l.name == level;
        if (!known) return Usage();
        options.levels.push_back(level);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      return Usage();
    }
  }
  if (options.data.empty() || options.authored.empty() || options.out.empty()) return Usage();
  if (options.work.empty()) options.work = options.out / "work";
  return Build(options);
}
