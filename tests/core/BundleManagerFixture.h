#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/core/Log.h"
#include "support/ContentServerBed.h"

namespace kst::test {

// Bundles for the manager's tests, built by the tool:
//   shared          the mesh Grid
//   loader_a        the scene LOWRES_A, whose terrain uses Grid (depends on shared)
//   tile_piece      the template piece and its mesh piece
//   tex.b, tex.a    the template Marker in two variants, b listed first
//   loader_gone     a scene bundle whose file the tests may remove from the server
//   loader_needs_gone  a scene bundle that depends on loader_gone
constexpr std::string_view kDescription = R"({
  "platform": "Linux",
  "bundles": [
    {"name": "shared", "assets": [{"file": "grid.mesh.json", "kind": "mesh", "name": "Grid"}]},
    {"name": "loader_a", "dependencies": ["shared"],
     "assets": [{"file": "LOWRES_A.json", "kind": "scene", "name": "LOWRES_A"}]},
    {"name": "tile_piece", "assets": [
      {"file": "piece.json", "kind": "template", "name": "piece"},
      {"file": "piece.mesh.json", "kind": "mesh", "name": "piece"}]},
    {"name": "tex", "variant": "b",
     "assets": [{"file": "marker_b.json", "kind": "template", "name": "Marker"}]},
    {"name": "tex", "variant": "a",
     "assets": [{"file": "marker_a.json", "kind": "template", "name": "Marker"}]},
    {"name": "loader_gone",
     "assets": [{"file": "LOWRES_Gone.json", "kind": "scene", "name": "LOWRES_Gone"}]},
    {"name": "loader_needs_gone", "dependencies": ["loader_gone"],
     "assets": [{"file": "LOWRES_Needs.json", "kind": "scene", "name": "LOWRES_Needs"}]}
  ]
})";

// Whether a line of the error log (or of the log) contains text.
inline bool HasErrorLine(std::string_view text) {
  const auto& lines = Log::ErrorLines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}
inline bool HasLogLine(std::string_view text) {
  const auto& lines = Log::Lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class BundleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bed_.WriteSource("grid.mesh.json",
                     R"({"vertices": [0,0,0, 1,0,0, 0,0,1, 1,0,1], "triangles": [0,2,1, 1,2,3]})");
    bed_.WriteSource("LOWRES_A.json", R"({
      "assets": [{"kind": "Mesh", "name": "Grid", "file": "Grid"}],
      "nodes": [{"name": "Camera"},
                {"name": "Terrain", "components": [{"type": "MeshFilter", "fields": {"mesh": "Grid"}}]}]})");
    bed_.WriteSource("piece.mesh.json",
                     R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,2]})");
    bed_.WriteSource("piece.json", R"({
      "assets": [{"kind": "Mesh", "name": "piece_mesh", "file": "piece"}],
      "templates": [{"name": "piece", "children": [
        {"name": "Part", "components": [
          {"type": "MeshFilter", "fields": {"mesh": "piece_mesh"}},
          {"type": "MeshCollider", "fields": {"sharedMesh": "piece_mesh"}}]}]}]})");
    bed_.WriteSource("marker_a.json",
                     R"({"templates": [{"name": "Marker", "children": [{"name": "A"}]}]})");
    bed_.WriteSource("marker_b.json",
                     R"({"templates": [{"name": "Marker", "children": [{"name": "B"}]}]})");
    bed_.WriteSource("LOWRES_Gone.json", R"({"nodes": [{"name": "Gone"}]})");
    bed_.WriteSource("LOWRES_Needs.json", R"({"nodes": [{"name": "Needs"}]})");
    ASSERT_EQ(bed_.Build(kDescription), "");
  }

  // A run whose start-up reached the server and loaded the manifest.
  void StartOnline() {
    bed_.StartRun();
    ASSERT_TRUE(bed_.InitializeManager());
    ASSERT_TRUE(bed_.ado().CanReachServer);
    ASSERT_TRUE(AssetBundleManager::m_AssetBundleManifest);
  }

  // Loads asset of bundle as a node template and waits for the operation.
  std::shared_ptr<AssetBundleLoadAssetOperation> LoadTemplate(const std::string& bundle,
                                                              const std::string& asset) {
    auto op = AssetBundleManager::LoadAssetAsync(bundle, asset, BundleAssetType::NodeTemplate);
    EXPECT_TRUE(bed_.RunUntil([&] { return op->IsDone(); }));
    return op;
  }

  static int RefCount(const std::string& bundle) {
    auto it = AssetBundleManager::m_LoadedAssetBundles.find(bundle);
    return it == AssetBundleManager::m_LoadedAssetBundles.end() ? 0 : it->second.m_ReferencedCount;
  }
  static bool Loaded(const std::string& bundle) {
    return AssetBundleManager::m_LoadedAssetBundles.contains(bundle);
  }
  int Requests(const std::string& bundle) {
    return bed_.server().RequestCount(ContentServerBed::BundlePath(bundle));
  }

  ContentServerBed bed_;
};

}  // namespace kst::test
