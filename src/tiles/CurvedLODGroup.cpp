// The curved copies of the detailed tile models: each model's levels of detail projected onto
// the globe's sphere, under a node "Curved_" + the model's name below the model.
#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "tiles/CurvedCopy.h"
#include "tiles/GeoPosition.h"
#include "tiles/SphereProjection.h"
#include "tiles/TileManager.h"

namespace kst {
namespace {

constexpr const char* kCopyPrefix = "Curved_";
// The share of the view's height each level of a curved copy needs, at height factor 1; the
// copies lie at the globe's scale, far smaller than the flat tiles.
constexpr std::array<float, 4> kCurvedLodHeights = {0.25f, 0.08f, 0.01f, 0.001f};

// The projected copy of one source renderer's mesh, on a new node below `copyRoot`.
MeshRenderer* ProjectRenderer(const ApplicationData& ado, const MeshRenderer& source,
                              const GeoPosition& geo, Node* copyRoot) {
  const auto* filter = source.GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) {
    Log::Error(
        fmt::format("Curved tiles: the renderer {} has no mesh to bend", source.node()->path()));
    return nullptr;
  }
  const Mesh& from = *filter->mesh;
  // The copy's root still stands at the origin unturned: local and world placement agree.
  Node* node = Node::Create(source.node()->name(), copyRoot);
  node->SetLocalEulerAngles(Vec3(SphereProjection::kNodePitch, 0, 0));
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vec3> bent = ado.Transform2Sphere(from.vertices(), SphereProjection::kRadius, geo.Lat,
                                                geo.Lon, geo.Height, geo.Width);
  SphereProjection::SinkUnderwater(from.vertices(), bent, SphereProjection::kRadius);
  mesh->SetVertices(std::move(bent));
  mesh->SetUV(from.uv());
  mesh->SetSubMeshCount(from.subMeshCount());
  for (int i = 0; i < from.subMeshCount(); ++i) mesh->SetTriangles(from.GetTriangles(i), i);
  // The model's own normals carried along: every level, and the coarse curved tile beside it,
  // lit alike (normals worked out from each level's faces would differ level by level).
  if (from.normals().size() == from.vertices().size()) {
    const float scale = ado.tileManager ? ado.tileManager->HightScale : 1;
    mesh->SetNormals(SphereProjection::ProjectNormals(from.vertices(), from.normals(),
                                                      SphereProjection::kRadius, geo.Lat, geo.Lon,
                                                      geo.Height, geo.Width, scale));
  } else {
    mesh->RecalculateNormals();
  }
  mesh->RecalculateBounds();
  mesh->RecalculateTangents();
  node->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  auto* renderer = node->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterials(source.sharedMaterials());
  return renderer;
}

// The model's levels of detail; a model without a group is one level of all its renderers.
std::vector<LOD> SourceLevels(const Node& model) {
  if (const auto* group = model.GetComponent<LODGroup>()) return group->GetLODs();
  LOD only;
  for (MeshRenderer* renderer : model.GetComponentsInChildren<MeshRenderer>(true))
    only.renderers.emplace_back(renderer);
  return {only};
}

}  // namespace

std::vector<Vec3> ApplicationData::Transform2Sphere(std::span<const Vec3> vertices, float r,
                                                    float lat, float lon, float sizeLat,
                                                    float sizeLon) const {
  const float scale = tileManager ? tileManager->HightScale : 1;
  return SphereProjection::Project(vertices, r, lat, lon, sizeLat, sizeLon, scale);
}

void ApplicationData::CreateCurvedLODGroup(Node* Tile3DObject) {
  if (!Tile3DObject) return;
  const std::string& name = Tile3DObject->name();
  const auto rectangle = GeoPosition::FromName(name);
  if (!rectangle) {
    Log::Error(fmt::format("Curved tiles: the model {} is not named after its tile", name));
    return;
  }
  auto* geo = Tile3DObject->GetComponent<GeoPosition>();
  if (!geo) geo = Tile3DObject->AddComponent<GeoPosition>();
  geo->Lat = rectangle->lat;
  geo->Lon = rectangle->lon;
  geo->Width = rectangle->width;
  geo->Height = rectangle->height;

  // The copy is found below the model whether its view shows it or not.
  const std::string copyName = kCopyPrefix + name;
  if (Node* old = Tile3DObject->FindChild(copyName)) Engine::Get().DestroyImmediate(old);
  Node* copy = Node::Create(copyName);
  auto* group = copy->AddComponent<LODGroup>();

  const float scale = tileManager && tileManager->HightScale > 0 ? tileManager->HightScale : 1;
  const std::vector<LOD> levels = SourceLevels(*Tile3DObject);
  if (levels.size() > kCurvedLodHeights.size())
    Log::Error(fmt::format("Curved tiles: the model {} has {} levels of detail, the copy keeps {}",
                           name, levels.size(), kCurvedLodHeights.size()));
  std::vector<LOD> curved(kCurvedLodHeights.size());
  for (size_t i = 0; i < std::min(levels.size(), curved.size()); ++i)
    for (const Ref<MeshRenderer>& renderer : levels[i].renderers) {
      if (!renderer) continue;
      MeshRenderer* made = ProjectRenderer(*this, *renderer, *geo, copy);
      if (!made) continue;
      // With several renderers in a level the last one is the level's; the others stay drawn.
      curved[i].screenRelativeTransitionHeight = kCurvedLodHeights[i] / scale;
      curved[i].renderers = {made};
    }
  group->SetLODs(curved);
  copy->SetParent(Tile3DObject, true);
  copy->SetLocalScale(Vec3(1, 1 / scale, 1));

  // The region's coarse curved tile of the same name makes way while the copy exists.
  auto* cover = copy->AddComponent<CurvedCopy>();
  Node* tile = Tile3DObject->parent();
  if (tileManager && tileManager->CurvedTiles && tile)
    if (Node* coarse = tileManager->CurvedTiles->FindChild(tile->name()))
      cover->Cover(coarse->GetComponent<MeshRenderer>());
  CurvedCopy::ShowForView(Tile3DObject, tileManager && tileManager->ShowSphere3DModels);
}

void ApplicationData::UpdateCurved3DTiles() {
  if (!tileManager || !tileManager->ShowSphere3DModels) return;
  std::vector<Ref<LODGroup>> groups;
  for (LODGroup* group : tileManager->node()->GetComponentsInChildren<LODGroup>(false))
    groups.emplace_back(group);
  for (const Ref<LODGroup>& group : groups) {
    // A copy rebuilt with its model earlier in this pass is gone already.
    if (!group) continue;
    Node* node = group->node();
    if (node->childCount() == 3 && !node->GetComponent<GeoPosition>())
      Engine::Get().DestroyImmediate(node);
    else if (!node->GetComponent<CurvedCopy>())
      CreateCurvedLODGroup(node);
  }
}

}  // namespace kst
