#include "tools/region-content/RegionWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "platform/text/Ascii.h"
#include "tiles/SphereProjection.h"
#include "tiles/TileName.h"
#include "tiles/TileSceneCatalogue.h"
#include "tools/place-rows/PlaceColumns.h"
#include "tools/region-content/CurvedTileMesh.h"
#include "tools/region-content/JpegBytes.h"
#include "tools/region-content/MeshRounding.h"
#include "tools/region-content/TerrainTile.h"
#include "tools/region-content/TileSkirt.h"

namespace kst {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kJpegQuality = 88;
constexpr int kCompression = 9;
// The share of the view's height a tile's detailed model must cover for each level (the last
// level is never culled: the coarse tile is hidden while the model is there).
constexpr float kLodHeights[] = {0.3f, 0.15f, 0.06f, 0.0f};
static_assert(std::size(kLodHeights) == std::size(RegionWriter::kLodSteps));
// The terrain material's starting values; the tile manager pushes the chosen options over them.
constexpr float kNormalStrength = 4, kShininess = 0.228f, kGlossiness = 2;
constexpr float kStartDistance = 40;  // above the 25 units where tiles start to load
// Just below the coarse tiles' sea level, so that their coasts are drawn over it.
constexpr float kSeaLevel = -0.002f;
constexpr float kShallowSeaMetres = -50;

json Component(std::string_view type, json fields) {
  return json{{"type", std::string(type)}, {"fields", std::move(fields)}};
}

json TerrainMaterial(const std::string& name, const std::string& mainTex,
                     const std::string& bumpMap) {
  json textures{{"_MainTex", mainTex}};
  if (!bumpMap.empty()) textures["_BumpMap"] = bumpMap;
  return json{{"kind", "Material"},
              {"name", name},
              {"shader", "Terrain"},
              {"textures", textures},
              {"floats",
               {{"_NormalStrength", kNormalStrength},
                {"_Shininess", kShininess},
                {"_Glossiness", kGlossiness}}}};
}

json Texture(const std::string& name, const std::string& file) {
  return json{{"kind", "Texture"}, {"name", name}, {"file", file}, {"wrapMode", "Clamp"}};
}

// The tile's corner in the names' terms: past the date line the flat world keeps counting east,
// the name goes on from 180° W.
int NamedLongitude(int lon) {
  return lon >= 180 ? lon - 360 : lon;
}

// The detailed model of one tile: a level-of-detail group over four meshes.
std::vector<std::uint8_t> TileBundle(const TerrainTile& tile, const std::string& asset,
                                     const ColorRamp& ramp) {
  BundleWriter bundle;
  json assets = json::array();
  json children = json::array();
  json renderers = json::array();
  const std::string material = asset + "_material";
  for (size_t level = 0; level < std::size(RegionWriter::kLodSteps); ++level) {
    const std::string mesh = fmt::format("{}_lod{}", asset, level);
    MeshData levelMesh = tile.Mesh(RegionWriter::kLodSteps[level]);
    TileSkirt::Add(levelMesh, tile.MinMetres() / TerrainTile::kMetresPerUnit);
    MeshRounding::Apply(levelMesh, MeshRounding::kFlat);
    bundle.AddMesh(mesh, levelMesh);
    assets.push_back(json{{"kind", "Mesh"}, {"name", mesh}, {"file", mesh}});
    const std::string node = fmt::format("LOD{}", level);
    json components = {Component("MeshFilter", {{"mesh", mesh}}),
                       Component("MeshRenderer", {{"materials", {material}}})};
    // The finest level answers the ray casts (marker heights, the position overlay).
    if (level == 0) components.push_back(Component("MeshCollider", {{"sharedMesh", mesh}}));
    children.push_back(json{{"name", node}, {"components", components}});
    renderers.push_back(asset + "/" + node);
  }
  bundle.Add(asset + ".jpg", AssetKind::Image,
             JpegBytes(tile.Texture(ramp, RegionWriter::kTilePixels), kJpegQuality));
  bundle.Add(asset + "_n.jpg", AssetKind::Image,
             JpegBytes(tile.NormalMap(RegionWriter::kTilePixels), kJpegQuality));
  assets.push_back(Texture(asset + "_tex", asset + ".jpg"));
  assets.push_back(Texture(asset + "_nrm", asset + "_n.jpg"));
  assets.push_back(TerrainMaterial(material, asset + "_tex", asset + "_nrm"));
  json lod =
      Component("LODGroup", {{"lodHeights", kLodHeights},
                             {"lodRendererCounts", std::vector<int>(std::size(kLodHeights), 1)},
                             {"lodRenderers", renderers}});
  json root{{"assets", assets},
            {"templates", {{{"name", asset}, {"components", {lod}}, {"children", children}}}}};
  bundle.Add(asset, AssetKind::Template, root.dump());
  return bundle.Write(kCompression);
}

// The region's picture over its whole box: every tile's colours side by side (sea included).
Raster Overview(const std::vector<TerrainTile>& tiles, const RegionBox& box, const ColorRamp& ramp,
                const Raster& elevation) {
  const int ppd = RegionWriter::kOverviewPixelsPerDegree;
  Raster out((box.east - box.west) * ppd, (box.north - box.south) * ppd, 3);
  auto paste = [&](const TerrainTile& t) {
    Raster pic = t.Texture(ramp, ppd);
    const int x0 = (t.lon() - box.west) * ppd, y0 = (box.north - 1 - t.lat()) * ppd;
    for (int y = 0; y < ppd; ++y)
      for (int x = 0; x < ppd; ++x)
        for (int c = 0; c < 3; ++c) out.at(x0 + x, y0 + y, c) = pic.at(x, y, c);
  };
  size_t next = 0;
  for (int lat = box.south; lat < box.north; ++lat)
    for (int lon = box.west; lon < box.east; ++lon) {
      if (next < tiles.size() && tiles[next].lat() == lat && tiles[next].lon() == lon)
        paste(tiles[next++]);
      else
        paste(TerrainTile(elevation, lat, lon));
    }
  return out;
}

// The sea around and between the land tiles (which are all the region has): one quad over the
// whole box just below sea level, in the ramp's colour of the shallow sea.
MeshData SeaQuad(const RegionBox& box) {
  const float west = 5 - 10.0f * box.west, east = 5 - 10.0f * box.east;
  const float south = 5 - 10.0f * box.south, north = 5 - 10.0f * box.north;
  MeshData quad;
  quad.vertices = {{west, kSeaLevel, south},
                   {east, kSeaLevel, south},
                   {east, kSeaLevel, north},
                   {west, kSeaLevel, north}};
  quad.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad.normals.assign(4, Vec3(0, 1, 0));
  quad.tangents.assign(4, Vec4(-1, 0, 0, 1));
  quad.triangles = {0, 2, 1, 0, 3, 2};
  return quad;
}

// The legend's ramp: the colours from the region's highest point (top row) to its lowest.
Raster LegendRamp(const ColorRamp& ramp, float minMetres, float maxMetres) {
  constexpr int kRows = 128, kColumns = 4;
  Raster out(kColumns, kRows, 3);
  for (int y = 0; y < kRows; ++y) {
    const auto rgb = ramp.Color(maxMetres - (maxMetres - minMetres) * y / (kRows - 1));
    for (int x = 0; x < kColumns; ++x)
      for (int c = 0; c < 3; ++c) out.at(x, y, c) = rgb[c];
  }
  return out;
}

// One tile's place labels: a sleeping group that the tile manager wakes when the view comes near
// (FlatMap place table; longitudes keep counting east past the date line, as the tile does).
json TilePlaces(const std::string& tile, int tileLon, const std::vector<const RegionPlace*>& rows,
                const Raster& elevation) {
  PlaceColumns columns;
  json heights = json::array();
  for (const RegionPlace* p : rows) {
    const double lon = tileLon >= 180 ? p->lon + 360 : p->lon;
    columns.Add(*p, lon, RegionPlaces::PriorityOf(*p));
    heights.push_back(elevation.SampleGeo(lon, p->lat) / TerrainTile::kMetresPerUnit);
  }
  json fields = columns.Fields();
  fields["FlatMap"] = true;
  fields["RotationCamera"] = "_Scene/Camera";
  fields["TileHights"] = heights;
  return json{{"name", "Places_" + tile},
              {"active", false},
              {"components", {Component("PlaceTable", fields)}}};
}

// The curved view's twin of a tile's place table: the same rows, made on the sphere; the
// sphere camera is given to it when the curved view is first built.
json OnSphereTwin(const json& flat) {
  json twin = flat;
  json& fields = twin["components"][0]["fields"];
  fields.erase("RotationCamera");
  fields["FlatMap"] = false;
  fields["OnSphere"] = true;
  return twin;
}

json CameraNodes(const Vec3& target) {
  // The orbit camera looks north, down at 40°, from the south side of its target point (the
  // flat world's z grows southward).
  constexpr float kPitch = 40;
  const float rad = kPitch * 3.14159265f / 180;
  const Vec3 at = target + Vec3(0, std::sin(rad), std::cos(rad)) * kStartDistance;
  json camera{
      {"name", "Camera"},
      {"position", {at.x, at.y, at.z}},
      {"rotation", {kPitch, 180, 0}},
      {"components",
       {Component("Camera", {{"fieldOfView", 50}, {"nearClipPlane", 0.05}, {"farClipPlane", 2000}}),
        Component("RotatingCamera", {{"CameraTargetPointTransform", "_CamTargetPoint"},
                                     {"m_CameraControl", true},
                                     {"m_CameraDistanceFromRotation", kStartDistance},
                                     {"RotationPoint", {target.x, target.y, target.z}},
                                     {"RestrictionDistanceMin", 1},
                                     {"RestrictionDistanceMax", 200}})}}};
  return json::array({json{{"name", "_Scene"}, {"children", {camera}}},
                      json{{"name", "_CamTargetPoint"}, {"position", {target.x, 0, target.z}}}});
}

}  // namespace

bool RegionWriter::WriteBundle(const std::string& name, const std::vector<std::uint8_t>& file,
                               AssetBundleManifest::Entry& entry, std::string& error) const {
  std::ofstream out(bundleDir_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    error = fmt::format("cannot write {}", (bundleDir_ / name).string());
    return false;
  }
  entry = {name, "", ContentHash::Of(file), {}};
  return true;
}

bool RegionWriter::WriteTile(int lat, int lon, AssetBundleManifest::Entry& entry,
                             std::string& error) const {
  TerrainTile tile(elevation_, lat, lon);
  const std::string asset = Ascii::Lowered(TileName::OfCorner(lat, NamedLongitude(lon)));
  return WriteBundle("tile_" + asset, TileBundle(tile, asset, ramp_), entry, error);
}

bool RegionWriter::Write(const RegionBox& box, int pictureIndex, Summary& summary,
                         std::string& error) const {
  summary = Summary{};
  summary.region = box.name;
  std::vector<TerrainTile> tiles;
  for (int lat = box.south; lat < box.north; ++lat)
    for (int lon = box.west; lon < box.east; ++lon) {
      TerrainTile tile(elevation_, lat, lon);
      if (tile.HasLand()) tiles.push_back(std::move(tile));
    }

  BundleWriter region;
  const std::string overview = box.name + "_Overview";
  const std::string material = box.name + "_Terrain";
  json assets =
      json::array({Texture(overview, overview + ".jpg"), TerrainMaterial(material, overview, "")});
  json tileNodes = json::array();
  json placeGroups = json::array();
  json curvedNodes = json::array();
  json curvedPlaceGroups = json::array();
  summary.minMetres = 1e9f;
  summary.maxMetres = -1e9f;
  const float width = static_cast<float>(box.east - box.west);
  const float height = static_cast<float>(box.north - box.south);
  for (const TerrainTile& tile : tiles) {
    const std::string name = TileName::OfCorner(tile.lat(), NamedLongitude(tile.lon()));
    summary.corners.emplace_back(tile.lat(), tile.lon());

    // The coarse tile reads its colours from the region's picture.
    MeshData coarse = tile.Mesh(kCoarseStep);
    for (Vec2& uv : coarse.uv)
      uv = {(tile.lon() - box.west + uv.x) / width, (tile.lat() - box.south + uv.y) / height};
    TileSkirt::Add(coarse, tile.MinMetres() / TerrainTile::kMetresPerUnit);
    MeshRounding::Apply(coarse, MeshRounding::kFlat);
    const std::string mesh = name + "_coarse";
    region.AddMesh(mesh, coarse);
    assets.push_back(json{{"kind", "Mesh"}, {"name", mesh}, {"file", mesh}});
    const Vec3 at = TileName::WorldCentre(tile.lat(), tile.lon());
    tileNodes.push_back(json{
        {"name", name},
        {"position", {at.x, 0, at.z}},
        {"components",
         {Component("Tile", json::object()), Component("MeshFilter", {{"mesh", mesh}}),
          Component("MeshRenderer", {{"materials", {material}}}),
          json{
              {"type", "MeshCollider"}, {"enabled", false}, {"fields", {{"sharedMesh", mesh}}}}}}});
    if (places_) {
      const auto rows = places_->InTile(tile.lat(), tile.lon());
      if (!rows.empty()) {
        placeGroups.push_back(TilePlaces(name, tile.lon(), rows, elevation_));
        curvedPlaceGroups.push_back(OnSphereTwin(placeGroups.back()));
      }
      summary.places += static_cast<int>(rows.size());
    }
    // Its twin bent onto the sphere, for the curved view.
    const std::string curvedMesh = name + "_curved";
    MeshData curved = CurvedTileMesh::Of(coarse, tile.lat(), tile.lon());
    MeshRounding::Apply(curved, MeshRounding::kCurved);
    region.AddMesh(curvedMesh, curved);
    assets.push_back(json{{"kind", "Mesh"}, {"name", curvedMesh}, {"file", curvedMesh}});
    curvedNodes.push_back(json{{"name", name},
                               {"rotation", {SphereProjection::kNodePitch, 0, 0}},
                               {"components",
                                {Component("MeshFilter", {{"mesh", curvedMesh}}),
                                 Component("MeshRenderer", {{"materials", {material}}})}}});
    summary.minMetres = std::min(summary.minMetres, tile.MinMetres());
    summary.maxMetres = std::max(summary.maxMetres, tile.MaxMetres());
  }
  summary.tiles = static_cast<int>(tiles.size());
  if (tiles.empty()) summary.minMetres = summary.maxMetres = 0;

  Raster picture = Overview(tiles, box, ramp_, elevation_);
  region.Add(overview + ".jpg", AssetKind::Image, JpegBytes(picture, kJpegQuality));
  // The panel's picture: the overview at most 256 pixels across.
  const float shrink = std::min(1.0f, 256.0f / std::max(picture.width(), picture.height()));
  Raster small = picture.Resized(std::max(1, static_cast<int>(picture.width() * shrink)),
                                 std::max(1, static_cast<int>(picture.height() * shrink)));
  std::vector<std::uint8_t> smallBytes = JpegBytes(small, kJpegQuality);
  {
    std::ofstream out(pictureDir_ / fmt::format("{}.jpg", pictureIndex), std::ios::binary);
    out.write(reinterpret_cast<const char*>(smallBytes.data()),
              static_cast<std::streamsize>(smallBytes.size()));
    if (!out) {
      error = fmt::format("cannot write the picture of {}", box.name);
      return false;
    }
  }

  // The middle of the box, where the camera starts.
  const Vec3 centre((5 - 10 * (box.west + width / 2)), 0, (5 - 10 * (box.south + height / 2)));
  json nodes = CameraNodes(centre);
  nodes.push_back(json{{"name", "Directional light"},
                       {"rotation", {45, -30, 0}},
                       {"components", {Component("Light", {{"type", 0}, {"intensity", 1}})}}});
  region.Add("HeightRamp.jpg", AssetKind::Image,
             JpegBytes(LegendRamp(ramp_, summary.minMetres, summary.maxMetres), kJpegQuality));
  assets.push_back(Texture("HeightRamp", "HeightRamp.jpg"));
  nodes.push_back(json{{"name", box.name},
                       {"components",
                        {Component("TileManager", {{"ASTER_Data", false},
                                                   {"StaticMarkers", "StaticMarkers"},
                                                   {"CurvedTiles", "CurvedTiles"},
                                                   {"CurvedMarkers", "CurvedMarkers"},
                                                   {"HeightMinMetres", summary.minMetres},
                                                   {"HeightMaxMetres", summary.maxMetres},
                                                   {"HeightRamp", "HeightRamp"}})}},
                       {"children", tileNodes}});
  nodes.push_back(json{{"name", "StaticMarkers"},
                       {"children", {json{{"name", "TilePlaces"}, {"children", placeGroups}}}}});
  region.AddMesh("Sea", SeaQuad(box));
  const auto sea = ramp_.Color(kShallowSeaMetres);
  assets.push_back(json{{"kind", "Mesh"}, {"name", "Sea"}, {"file", "Sea"}});
  assets.push_back(json{{"kind", "Texture"},
                        {"name", "SeaColour"},
                        {"color", {sea[0], sea[1], sea[2], 1}},
                        {"size", {4, 4}}});
  assets.push_back(TerrainMaterial("SeaMaterial", "SeaColour", ""));
  // The sea lies below the tile manager beside the tiles, so that the curved view hides it with
  // their coarse meshes.
  for (json& node : nodes)
    if (node["name"] == box.name)
      node["children"].push_back(
          json{{"name", "Sea"},
               {"components",
                {Component("MeshFilter", {{"mesh", "Sea"}}),
                 Component("MeshRenderer", {{"materials", {"SeaMaterial"}}})}}});
  // The curved view's coarse tiles and its markers (the on-sphere twins of the labels), shown
  // only in that view.
  nodes.push_back(json{{"name", "CurvedTiles"}, {"active", false}, {"children", curvedNodes}});
  nodes.push_back(
      json{{"name", "CurvedMarkers"},
           {"active", false},
           {"children", {json{{"name", "TilePlaces"}, {"children", curvedPlaceGroups}}}}});
  const std::string scene = std::string(TileSceneCatalogue::kScenePrefix) + box.name;
  region.Add(scene, AssetKind::Scene, json{{"assets", assets}, {"nodes", nodes}}.dump());
  AssetBundleManifest::Entry entry;
  if (!WriteBundle(TileSceneCatalogue::BundleNameOf(box.name), region.Write(kCompression), entry,
                   error))
    return false;
  summary.bundles.push_back(std::move(entry));
  return true;
}

}  // namespace kst
