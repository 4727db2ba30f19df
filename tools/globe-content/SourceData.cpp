/*
 * Gathers the pictures, map outlines, colour ramps and elevation into one object, or returns
 * nothing if a source cannot be loaded. The loads form one chain that stops at the first failure,
 * so later loaders do not run and cannot replace its message. A check of the colour channels
 * follows, then the elevation mosaic.
 */
#include "SourceData.h"

#include "Elevation.h"

namespace kst {

std::optional<SourceData> SourceData::Load(const std::filesystem::path& cache,
                                           const std::filesystem::path& authored,
                                           std::string& error) {
  SourceData d;
  std::filesystem::path marble = cache / kMarble;
  // These helpers turn each loader's optional into a bool, which lets the chain below stop early.
  // On failure the target member keeps its empty start value.
  auto image = [&](const std::filesystem::path& path, Raster& out) {
    auto r = Raster::Load(path, error);
    if (r) out = std::move(*r);
    return r.has_value();
  };
  auto topo = [&](const char* file, TopoJson& out) {
    auto t = TopoJson::Load(cache / kWorldAtlas / file, error);
    if (t) out = std::move(*t);
    return t.has_value();
  };
  auto ramp = [&](const char* file, ColorRamp& out) {
    auto r = ColorRamp::Load(authored / "globe" / file, error);
    if (r) out = std::move(*r);
    return r.has_value();
  };
  // The small authored files first, so that a mistake in them shows at once.
  if (!ramp("aster-ramp.json", d.asterRamp) || !ramp("sea-floor-ramp.json", d.seaFloorRamp) ||
      !image(marble / "maps/earth/bluemarble/bluemarble.jpg", d.blueMarble) ||
      !image(marble / "maps/earth/citylights/citylights.jpg", d.cityLights) ||
      !image(cache / kClouds, d.clouds) || !image(cache / kMilkyWay, d.milkyWay) ||
      !topo("land-50m.json", d.land50m) || !topo("land-10m.json", d.land10m) ||
      !topo("countries-50m.json", d.countries50m) || !topo("countries-10m.json", d.countries10m) ||
      !ramp("aster-ramp.json", d.asterRamp) || !ramp("sea-floor-ramp.json", d.seaFloorRamp))
    return std::nullopt;
  if (d.blueMarble.channels() < 3 || d.cityLights.channels() < 3 || d.milkyWay.channels() < 3) {
    error = "the surface, night-light and Milky Way pictures must be colour pictures";
    return std::nullopt;
  }
  auto elevation = Elevation::LoadMosaic(marble / "maps/earth/srtm", error);
  if (!elevation) return std::nullopt;
  d.elevation = std::move(*elevation);
  // Only the path is set here. SkyMap::Make opens the catalogue later, so a missing or damaged one
  // is reported there and not by this load.
  d.starsFile = marble / "stars/stars.dat";
  return d;
}

}  // namespace kst
