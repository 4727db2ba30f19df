#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kst {

// The downloadable 3D terrain regions. Each region is one content bundle holding one scene: the
// bundle is "loader_" + the region name in lower case, the scene "LOWRES_" + the region name as
// written. The tile-map catalogue ("TileMaps.csv") carries bundle names; the scene loader needs
// the scene name as well.
class TileSceneCatalogue {
 public:
  static constexpr std::string_view kBundlePrefix = "loader_";
  static constexpr std::string_view kScenePrefix = "LOWRES_";

  // The region names in catalogue order (letters and digits only, mixed case as the scene names
  // write them).
  static const std::array<std::string_view, 110>& Regions();

  // The scene name of the region whose bundle name equals `bundle` exactly (case-sensitive);
  // the empty string for anything else.
  static std::string SceneNameOf(std::string_view bundle);

  // "loader_" + the region name in ASCII lower case.
  static std::string BundleNameOf(std::string_view region);
};

// The interface controller's name for the look-up: the scene name of a region bundle, or "".
std::string GetSceneLoaderNameFromSceneName(std::string_view scene);

}  // namespace kst
