#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "GlobeLibraries.h"

namespace kst {

// Writes the JSON side of the globe content: the node templates of the libraries and the globe
// scenes (scene-file form, docs/scene-format.md), the built-in asset file of the main scene, and
// the source description from which kestrane-bundle packs the bundles. Layout and names:
// docs/globe-content.md.
class GlobeContentWriter {
 public:
  using json = nlohmann::ordered_json;

  // `out` is the content folder the program reads; `work` holds what only the build needs (the
  // pictures that travel in bundles only, the bundle sources, previews).
  GlobeContentWriter(std::filesystem::path out, std::filesystem::path work)
      : out_(std::move(out)), work_(std::move(work)) {}

  // Where each part goes.
  std::filesystem::path TextureDir(std::string_view level) const;
  std::filesystem::path MeshDir() const { return out_ / "globe/meshes"; }
  std::filesystem::path SkyFile() const { return out_ / "globe/sky/Sky.jpg"; }
  std::filesystem::path SpecNullFile() const { return out_ / "globe/textures/SpecNull.png"; }
  std::filesystem::path SourcesDir() const { return work_ / "bundle-sources"; }
  std::filesystem::path PreviewFile(std::string_view set) const {
    return work_ / "previews" / (std::string(set) + ".png");
  }

  // Everything but the pictures and meshes; false with an error text when a file can't be
  // written. `globeCameraOrbit` holds the RotatingCamera fields of the main scene's globe camera,
  // which the globe scenes' cameras take over.
  bool WriteAll(const std::string& probeMarkerText, const std::filesystem::path& notice,
                const json& globeCameraOrbit, std::string& error) const;

  // The top node of a globe scene that its camera orbits and looks at: the globe's centre.
  static constexpr const char* kCameraTargetNode = "CameraTarget";

  // The mesh files of the globe: (asset name, file name) of each hemisphere mesh.
  static constexpr std::array<std::string_view, 3> kMeshes = {"GlobeSurface", "GlobeLights",
                                                              "GlobeClouds"};

 private:
  // Resolves a texture set of a level to the `file` value of its texture asset.
  using FileOf = std::function<std::string(std::string_view set, std::string_view level, int h)>;

  json LibraryTemplate(const Library& library, const FileOf& fileOf) const;
  json GlobeScene(const struct GlobeScene& scene, const json& globeCameraOrbit) const;
  json BuiltinAssets() const;
  json BundleDescription() const;

  static void AddMaterial(json& assets, json& textures, const std::string& name,
                          const MaterialKind& kind, std::string_view level, int hemisphere,
                          const FileOf& fileOf);
  static json MeshAsset(std::string_view mesh, const std::string& folder);
  static json GlobeNode(const std::string& surfaceMaterial, const std::string& lightsMaterial,
                        const std::string& cloudsMaterial, std::string_view cloudsNode);
  static bool Write(const std::filesystem::path& path, const std::string& text, std::string& error);

  std::filesystem::path out_;
  std::filesystem::path work_;
};

}  // namespace kst
