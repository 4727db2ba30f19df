/*
 * Builds a small tile region in two stages, so a test can lay out its tiles before the manager
 * starts. SetUp starts the scene and leaves the manager's node inactive, AddTile hangs tiles below
 * it, and StartRegion switches it on. After that each MoveTo gives the manager one frame to react,
 * and the two queries read the result from the tiles' components.
 */
#include "RegionBed.h"

#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace kst::test {

void RegionBed::SetUp() {
  scene.ServeNoBundles();
  scene.Load();
  ASSERT_TRUE(scene.StartUp());
  ado = ApplicationData::GetADO();
  ASSERT_NE(ado, nullptr);
  gc = ado->gc.get();
  target = Node::Create("_CamTargetPoint");
  Node* rig = Node::Create("_Scene");
  Node* cameraNode = Node::Create("Camera", rig);
  camera = cameraNode->AddComponent<RotatingCamera>();
  camera->SetEnabled(false);
  camera->CameraTargetPointTransform = target;
  managerNode = Node::Create("TestRegion");
  managerNode->SetActive(false);
  manager = managerNode->AddComponent<TileManager>();
}

Tile* RegionBed::AddTile(const std::string& name, float x, float z) {
  Node* node = Node::Create(name, managerNode);
  node->SetLocalPosition(Vec3(x, 0, z));
  auto mesh = MeshPrimitives::Quad();
  node->AddComponent<MeshFilter>()->mesh = mesh;
  node->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Terrain"));
  auto* collider = node->AddComponent<MeshCollider>();
  collider->sharedMesh = mesh;
  // Off from the start, so a collider found on later was switched on after the tile was laid out.
  collider->SetEnabled(false);
  return node->AddComponent<Tile>();
}

void RegionBed::StartRegion(const Vec3& at, float height) {
  target->SetPosition(at);
  camera->node()->SetPosition(at + Vec3(0, height, 0));
  // Well above the 25 from which no tile loads, so a tile right under the target stays coarse
  // until MoveTo brings the zoom down, say to 20.
  camera->m_CameraDistanceFromRotation = 50;
  managerNode->SetActive(true);
  scene.Step();
}

void RegionBed::MoveTo(const Vec3& at, float zoom, float height) {
  target->SetPosition(at);
  camera->node()->SetPosition(at + Vec3(0, height, 0));
  camera->m_CameraDistanceFromRotation = zoom;
  scene.Step();
}

Node* RegionBed::ArriveModel(Tile& tile) {
  Node* model = Node::Create(tile.AssetName(), tile.node());
  auto mesh = MeshPrimitives::Quad();
  model->AddComponent<MeshFilter>()->mesh = mesh;
  model->AddComponent<MeshRenderer>();
  ado->PlaceTileModel(tile.node(), model);
  return model;
}

bool RegionBed::CollidersOn(const Tile& tile) const {
  for (MeshCollider* c : tile.node()->GetComponentsInChildren<MeshCollider>(false))
    if (c->enabled()) return true;
  return false;
}

// Looks at the tile's own node alone: the renderer of a model placed below it does not count.
bool RegionBed::CoarseShown(const Tile& tile) const {
  const auto* renderer = tile.node()->GetComponent<MeshRenderer>();
  return renderer && renderer->enabled();
}

}  // namespace kst::test
