// The curved region view over the real main scene with a small region laid out in code: the
// sphere camera's rig over the flat target, the curved copies of detailed models (every vertex
// where the globe has its place, at every height factor), the levels of a four- and a
// three-level model, rebuilding after height changes in the curved view only, and the way back
// to the flat view.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "RegionBed.h"
#include "globe/GlobeGeometry.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "support/CaseName.h"
#include "tiles/CurvedCopy.h"
#include "tiles/GeoPosition.h"
#include "tiles/SphereProjection.h"
#include "tiles/TileName.h"

namespace kst::test {
namespace {

// The reference positions are worked out in double, so their own rounding stays far below the
// tolerances they are compared with.
constexpr double kDegree = std::numbers::pi / 180;

// A tile mesh as the region content lays it: (n + 1)² points from +5 at the west and south
// edges to −5 at the east and north edges, heights varying from about −0.3 to 0.9 units.
std::shared_ptr<Mesh> GridMesh(int n) {
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      // The points are stored row by row, west to east within a row and south to north between
      // rows, so point (i, j) has index j · (n + 1) + i. The heights dip below zero, which also
      // gives the copy test points under water.
      const float fx = static_cast<float>(i) / n, fz = static_cast<float>(j) / n;
      vertices.push_back(
          {5 - 10 * fx, 0.3f + 0.6f * std::sin(7 * fx) * std::cos(5 * fz), 5 - 10 * fz});
      uv.push_back({fx, fz});
    }
  std::vector<int> triangles;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // The cell's south-west corner; + 1 is its eastern neighbour, + n + 1 its northern one. For
      // n = 2 the first cell gives 0, 4, 1 and 0, 3, 4. Both triangles wind so that the cross
      // product of their edges points up (+y); with the order reversed the outward check on the
      // bent normals would fail.
      const int a = j * (n + 1) + i;
      triangles.insert(triangles.end(), {a, a + n + 2, a + 1, a, a + n + 1, a + n + 2});
    }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// Where the globe has latitude B, longitude L (east positive) at height Y tile units.
Vec3 OnGlobe(double latitude, double longitude, double height, double factor) {
  // The globe's radius is 40, and a tile height is multiplied by the height factor and divided by
  // 7.5: height 0.6 at factor 10 lies 0.8 out, at 40.8.
  const double r = 40 + height * factor / 7.5;
  // The x axis passes through longitude 1° E rather than 0°, hence the − 1: 14.2° E stands at an
  // angle of 13.2° from x towards z. North is +y.
  const double b = latitude * kDegree, phi = (longitude - 1) * kDegree;
  return Vec3(static_cast<float>(r * std::cos(b) * std::cos(phi)),
              static_cast<float>(r * std::sin(b)),
              static_cast<float>(r * std::cos(b) * std::sin(phi)));
}

// Gives the tile manager the marker and terrain roots that the two views switch between, and lays
// out tiles and models for them. The tests add their tiles first, then start the region, and let
// models arrive after that.
class CurvedView : public RegionBed {
 protected:
  void SetUp() override {
    RegionBed::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the code below would go on to use a manager that may not be there.
    if (HasFatalFailure()) return;
    staticMarkers = Node::Create("StaticMarkers");
    curvedMarkers = Node::Create("CurvedMarkers");
    // Both curved roots begin inactive and the static markers active, which is the flat view's
    // state; switching views swaps them.
    curvedMarkers->SetActive(false);
    curvedTiles = Node::Create("CurvedTiles");
    curvedTiles->SetActive(false);
    manager->StaticMarkers = staticMarkers;
    manager->CurvedMarkers = curvedMarkers;
    manager->CurvedTiles = curvedTiles;
  }

  // A tile of the region at its place in the flat world, with its coarse curved twin.
  Tile* AddRegionTile(int lat, int lon) {
    // The coarse twin carries the same name as its flat tile, for example "N37E014" for corner 37,
    // 14. The tests find the twin by that name, and its renderer is what gives way to a detailed
    // copy.
    const std::string name = TileName::OfCorner(lat, lon);
    const Vec3 at = TileName::WorldCentre(lat, lon);
    Node* twin = Node::Create(name, curvedTiles);
    twin->AddComponent<MeshFilter>()->mesh = GridMesh(2);
    twin->AddComponent<MeshRenderer>();
    return AddTile(name, at.x, at.z);
  }

  // Starts the region with the flat target at a longitude and latitude.
  void StartOver(float longitude, float latitude) {
    // The camera and target that are active here are the ones the way back from the curved view
    // must restore. The ASSERT at the end leaves just this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ado->ActiveCamera = camera->node();
    // The flat world has 10 units to a degree, with east towards −x and north towards −z: 14.5° E,
    // 37.5° N becomes (−140, 0, −370).
    StartRegion(Vec3(5 - 10 * longitude, 0, 5 - 10 * latitude));
    ado->ActiveCameraTargetPoint = target;
    ASSERT_EQ(ado->tileManager.get(), manager);
  }

  // A detailed model with `levels` levels (finest 12 × 12 cells) placed as the asset loader
  // places one.
  Node* ArriveLevels(Tile& tile, int levels) {
    // The levels and their group must be complete before the model is placed: the curved copy is
    // there as soon as PlaceTileModel returns, and the tests look for it without stepping a frame.
    Node* model = Node::Create(tile.AssetName(), tile.node());
    auto* group = model->AddComponent<LODGroup>();
    std::vector<LOD> lods;
    for (int i = 0; i < levels; ++i) {
      Node* level = Node::Create("LOD" + std::to_string(i), model);
      // Halving by shift gives 12, 6, 3 and 1 cells a side for levels 0 to 3, so each level has
      // its own vertex count and a copy built from the wrong level is noticed.
      level->AddComponent<MeshFilter>()->mesh = GridMesh(12 >> i);
      auto* renderer = level->AddComponent<MeshRenderer>();
      renderer->SetSharedMaterial(std::make_shared<Material>("Terrain"));
      // These switch heights, 0.3, 0.15, 0.1 and 0.075, differ from the ones the copy must have,
      // so a copy that merely took over the model's values would fail.
      lods.push_back({0.3f / (i + 1), {renderer}});
    }
    group->SetLODs(lods);
    ado->PlaceTileModel(tile.node(), model);
    return model;
  }

  // Sets the slider silently and then sends the command once by hand, so the change is handled a
  // single time. The frame after it lets a replaced copy go before the tests look.
  void SetHeightStep(int step) {
    gc->OptionsSliderTileHightMulti->SetValueWithoutNotify(static_cast<float>(step));
    gc->GUICommand("TileChangeHeight");
    scene.Step();
  }

  // The copy hangs under the model itself, so it inherits the model's stretch and must cancel it,
  // and it goes when the model is destroyed.
  static Node* CopyOf(Node* model) { return model->FindChild("Curved_" + model->name()); }

  Node* staticMarkers = nullptr;
  Node* curvedMarkers = nullptr;
  Node* curvedTiles = nullptr;
};

// One starting place and the angles the rig must show for it.
struct RigCase {
  const char* name;
  float longitude, latitude;
  float geoPosLat;  // the sphere camera's horizontal angle: longitude − 1°, in −180…180
  // The horizontal angle with its sign turned, brought into the engine's range: 13.2 becomes
  // −13.2, reported as 346.8.
  float centerYaw;  // as the engine reports it, 0 to 360
};

// The second case wraps: −179.5 − 1 = −180.5, which is 179.5 in −180…180, and its yaw is then
// 180.5. The third has a negative latitude, which the engine reports as 340.
constexpr RigCase kRigCases[] = {
    {"Sicily 14.2 E 37.4 N", 14.2f, 37.4f, 13.2f, 346.8f},
    {"across the date line at 179.5 W", -179.5f, 10, 179.5f, 180.5f},
    {"100 W in the south", -100, -20, -101, 101},
};

class CurvedViewRig : public CurvedView, public ::testing::WithParamInterface<RigCase> {};

TEST_P(CurvedViewRig, TheSphereCameraStartsOverTheFlatTarget) {
  const RigCase& c = GetParam();
  // floor must come before the cast, which cuts towards zero: −179.5 would become −179, the tile
  // to the east, instead of −180, the tile that holds the target.
  AddRegionTile(static_cast<int>(std::floor(c.latitude)),
                static_cast<int>(std::floor(c.longitude)));
  ASSERT_NO_FATAL_FAILURE(StartOver(c.longitude, c.latitude));
  ado->SwitchCurved3DTileCamera();

  Node* center = scene.engine().Find("Center");
  Node* sphereCam = scene.engine().Find("Center/SphereCam");
  Node* sphereCamera = scene.engine().Find("Center/SphereCam/SphereCamera");
  ASSERT_TRUE(center && sphereCam && sphereCamera);
  EXPECT_EQ(center->parent(), nullptr);
  EXPECT_NEAR(glm::length(center->position()), 0, 1e-6);
  EXPECT_NEAR(center->localEulerAngles().y, c.centerYaw, 1e-3);
  // Euler angles are reported from 0 to 360, so a southern latitude is wrapped before comparing:
  // −20 becomes 340, while 37.4 stays as it is.
  EXPECT_NEAR(center->localEulerAngles().z, std::fmod(c.latitude + 360, 360.0f), 1e-3);
  // "SphereCam" 40 units out over the target's latitude and longitude.
  const Vec3 over = OnGlobe(c.latitude, c.longitude, 0, 1);
  EXPECT_LT(glm::distance(sphereCam->position(), over), 1e-3)
      << sphereCam->position().x << ", " << sphereCam->position().y << ", "
      << sphereCam->position().z;
  // The camera starts 5 units from the point it orbits, inside the distance limits of 0.25 and 50
  // checked below.
  EXPECT_LT(glm::distance(sphereCamera->localPosition(), Vec3(5, 0, 0)), 1e-5);
  EXPECT_LT(glm::distance(sphereCamera->forward(), -glm::normalize(over)), 1e-4)
      << "the camera faces the centre";

  auto* orbit = sphereCamera->GetComponent<RotatingCamera>();
  ASSERT_NE(orbit, nullptr);
  EXPECT_EQ(manager->camSphere.get(), orbit);
  // The two fields are crossed against their names: GeoPosLat holds the horizontal angle and
  // GeoPosLon the latitude, 13.2 and 37.4 for Sicily.
  EXPECT_NEAR(orbit->GeoPosLat, c.geoPosLat, 1e-3);
  EXPECT_NEAR(orbit->GeoPosLon, c.latitude, 1e-3);
  EXPECT_TRUE(orbit->m_CameraControl);
  EXPECT_TRUE(orbit->CameraIsOnSphere);
  EXPECT_EQ(orbit->CameraTargetPointTransform.get(), sphereCam);
  EXPECT_EQ(orbit->ZoomSpeed, 1);
  EXPECT_EQ(orbit->MouseHorizontalSpeed, 2000);
  EXPECT_EQ(orbit->MouseVerticalSpeed, 1200);
  EXPECT_EQ(orbit->RestrictionHight, -1000);
  EXPECT_EQ(orbit->RestrictionAngleXMin, -85);
  EXPECT_EQ(orbit->RestrictionAngleXMax, 85);
  EXPECT_EQ(orbit->RestrictionDistanceMin, 0.25f);
  EXPECT_EQ(orbit->RestrictionDistanceMax, 50);
  auto* lens = sphereCamera->GetComponent<Camera>();
  ASSERT_NE(lens, nullptr);
  EXPECT_FLOAT_EQ(lens->nearClipPlane, 0.1f);
  EXPECT_FLOAT_EQ(lens->farClipPlane, 500);
  EXPECT_EQ(lens->clearFlags, Camera::ClearFlags::SolidColor);
  EXPECT_NEAR(lens->backgroundColor.x, 0.1254902, 1e-6);
  EXPECT_EQ(lens->backgroundColor.x, lens->backgroundColor.z);

  // Camera and target point have to change over together, as the rest of the program reads both
  // from the application data.
  EXPECT_EQ(ado->ActiveCamera.get(), sphereCamera);
  EXPECT_EQ(ado->ActiveCameraTargetPoint.get(), sphereCam);
  EXPECT_FALSE(camera->node()->activeSelf()) << "the flat camera is off";
  EXPECT_TRUE(manager->ShowSphere3DModels);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurvedViewRig, ::testing::ValuesIn(kRigCases), CaseName());

// A tile by its south-west corner, and the height step at which its model arrives.
struct CopyCase {
  const char* name;
  int lat, lon;
  int heightStep;  // the height slider: 0…5 → 1, 2, 4, 10, 20, 50
  float factor;
};

// The cases cover north and south, east and west. At factor 50 the mesh's highest points, about
// 0.9, stand 6 units above the radius of 40, so a wrong height scale shows clearly.
constexpr CopyCase kCopyCases[] = {
    {"N37E014 at factor 1", 37, 14, 0, 1},
    {"S13W074 at factor 10", -13, -74, 3, 10},
    {"N63W019 at factor 50", 63, -19, 5, 50},
};

class CurvedViewCopy : public CurvedView, public ::testing::WithParamInterface<CopyCase> {};

// Each level's curved mesh, carried to the world by its nodes, lies where the globe has the
// source vertex's latitude, longitude and height: the copy cancels the tile manager's stretch.
TEST_P(CurvedViewCopy, EveryVertexOfEveryLevelLiesOnTheGlobeAtItsPlace) {
  const CopyCase& c = GetParam();
  Tile* tile = AddRegionTile(c.lat, c.lon);
  ASSERT_NO_FATAL_FAILURE(StartOver(c.lon + 0.5f, c.lat + 0.5f));
  // The height is set before the model arrives, because in the flat view a later change leaves an
  // existing copy at its old factor.
  SetHeightStep(c.heightStep);
  ASSERT_EQ(manager->HightScale, c.factor);
  Node* model = ArriveLevels(*tile, 4);
  Node* copy = CopyOf(model);
  ASSERT_NE(copy, nullptr);
  // The message is evaluated just when the check fails, and then the list has a first line to
  // print.
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();

  const auto* geo = model->GetComponent<GeoPosition>();
  ASSERT_NE(geo, nullptr);
  EXPECT_EQ(geo->Lat, c.lat);
  EXPECT_EQ(geo->Lon, c.lon);
  EXPECT_EQ(geo->Width, 1);
  EXPECT_EQ(geo->Height, 1);
  // The model is stretched in height by the factor and its copy shrunk by the inverse, 10 · 0.1 =
  // 1, so the copy's scale in the world is 1 on each axis.
  EXPECT_LT(glm::distance(copy->localScale(), Vec3(1, 1 / c.factor, 1)), 1e-6);
  EXPECT_LT(glm::distance(copy->lossyScale(), Vec3(1)), 1e-5);
  ASSERT_EQ(copy->childCount(), 4u);

  const auto* group = copy->GetComponent<LODGroup>();
  ASSERT_NE(group, nullptr);
  const std::vector<LOD> levels = group->GetLODs();
  ASSERT_EQ(levels.size(), 4u);
  // The copy's own switch heights at factor 1; they are divided by the height factor, so level 0
  // changes at 0.025 when the factor is 10.
  constexpr float kThresholds[] = {0.25f, 0.08f, 0.01f, 0.001f};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(levels[i].screenRelativeTransitionHeight, kThresholds[i] / c.factor);
    ASSERT_EQ(levels[i].renderers.size(), 1u);
    Node* level = levels[i].renderers[0]->node();
    EXPECT_EQ(level->parent(), copy);
    EXPECT_EQ(level->name(), "LOD" + std::to_string(i));
    const Mesh& source = *model->FindChild(level->name())->GetComponent<MeshFilter>()->mesh;
    const Mesh& bent = *level->GetComponent<MeshFilter>()->mesh;
    // Bending moves vertices but neither adds nor reorders them. The loop below depends on that
    // when it compares vertex k of the copy with vertex k of its source.
    ASSERT_EQ(bent.vertexCount(), source.vertexCount());
    EXPECT_EQ(bent.triangles(), source.triangles());
    EXPECT_EQ(bent.uv(), source.uv());
    EXPECT_EQ(bent.normals().size(), bent.vertexCount());
    EXPECT_EQ(bent.tangents().size(), bent.vertexCount());
    const Mat4 toWorld = level->localToWorldMatrix();
    for (size_t k = 0; k < source.vertexCount(); ++k) {
      const Vec3 v = source.vertices()[k];
      const Vec3 world = Vec3(toWorld * Vec4(bent.vertices()[k], 1));
      // Turns the flat tile's coordinates back into degrees: z = 5 is the south edge and z = −5
      // one degree north of it, and x does the same from west to east. In N37E014 the point x = 0,
      // z = −5 lies at 38° N, 14.5° E.
      Vec3 expected = OnGlobe(c.lat + (5 - v.z) / 10.0, c.lon + (5 - v.x) / 10.0, v.y, c.factor);
      // Under water the vertex lies beneath the globe's surface, where the globe's sea shows.
      const float floor = SphereProjection::kRadius - SphereProjection::kBelowGlobe;
      // A submerged vertex that would lie above that floor is lowered to it; a deeper one keeps
      // its depth. Scaling the whole vector moves it along its radius, so latitude and longitude
      // stay the same.
      if (v.y < 0 && glm::length(expected) > floor) expected *= floor / glm::length(expected);
      // The tolerance grows with the distance from the centre, about 0.004 units at radius 40,
      // which leaves room for float rounding through the node matrices.
      ASSERT_LT(glm::distance(world, expected), 1e-4 * glm::length(expected))
          << "level " << i << " vertex " << k;
    }
    // The faces stay outward: over a height field every recalculated normal has a part pointing
    // away from the globe's centre.
    for (size_t k = 0; k < bent.vertexCount(); ++k) {
      // With w = 0 the normal is turned but not shifted. The plain matrix is enough for normals
      // because the copy's world scale was found to be 1 above; under an uneven scale they would
      // tilt.
      const Vec3 at = Vec3(toWorld * Vec4(bent.vertices()[k], 1));
      const Vec3 normal = Vec3(toWorld * Vec4(bent.normals()[k], 0));
      ASSERT_GT(glm::dot(normal, at), 0) << "level " << i << " vertex " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CurvedViewCopy, ::testing::ValuesIn(kCopyCases), CaseName());

TEST_F(CurvedView, AThreeLevelModelGetsACopyWhoseFourthLevelIsEmpty) {
  Tile* tile = AddRegionTile(37, 14);
  ASSERT_NO_FATAL_FAILURE(StartOver(14.5f, 37.5f));
  Node* copy = CopyOf(ArriveLevels(*tile, 3));
  ASSERT_NE(copy, nullptr);
  const std::vector<LOD> levels = copy->GetComponent<LODGroup>()->GetLODs();
  ASSERT_EQ(levels.size(), 4u);
  // The three real levels keep their usual switch heights. The fourth is an entry in the group
  // without a renderer, a height or a child node.
  EXPECT_EQ(levels[2].renderers.size(), 1u);
  EXPECT_FLOAT_EQ(levels[2].screenRelativeTransitionHeight, 0.01f);
  EXPECT_TRUE(levels[3].renderers.empty());
  EXPECT_EQ(levels[3].screenRelativeTransitionHeight, 0);
  EXPECT_EQ(copy->childCount(), 3u);
}

TEST_F(CurvedView, HeightChangesRebuildTheCopiesInTheCurvedViewOnly) {
  Tile* tile = AddRegionTile(37, 14);
  ASSERT_NO_FATAL_FAILURE(StartOver(14.5f, 37.5f));
  Node* model = ArriveLevels(*tile, 4);
  // A Ref turns false once its node is destroyed, which is how the old copy's end is seen below; a
  // plain pointer would be left dangling.
  const Ref<Node> first = CopyOf(model);
  ASSERT_TRUE(first);

  // Flat view: the copy stays as it was made, at factor 1.
  SetHeightStep(3);
  ASSERT_EQ(manager->HightScale, 10);
  EXPECT_EQ(CopyOf(model), first.get());
  // The scale stays 1 although the region's factor is now 10: the hidden copy is out of date on
  // purpose of this check, and its pointer is unchanged.
  EXPECT_EQ(first->localScale().y, 1);

  // Curved view: a new copy at the new factor.
  ado->SwitchCurved3DTileCamera();
  SetHeightStep(5);
  ASSERT_EQ(manager->HightScale, 50);
  EXPECT_FALSE(first) << "the old copy is destroyed";
  Node* rebuilt = CopyOf(model);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_FLOAT_EQ(rebuilt->localScale().y, 1.0f / 50);
  EXPECT_FLOAT_EQ(rebuilt->GetComponent<LODGroup>()->GetLODs()[0].screenRelativeTransitionHeight,
                  0.25f / 50);
  // A rebuild has to reuse the model's GeoPosition; adding one each time would pile them up.
  EXPECT_EQ(model->GetComponents<GeoPosition>().size(), 1u);
  int copies = 0;
  // Copies are counted by component and not by name, so a leftover one is found whatever it is
  // called.
  for (const auto& child : model->children()) copies += child->GetComponent<CurvedCopy>() ? 1 : 0;
  EXPECT_EQ(copies, 1);
}

TEST_F(CurvedView, EachViewDrawsItsOwnTerrainAndSwitchingBackRestoresTheFlatView) {
  Tile* loaded = AddRegionTile(37, 14);
  // This tile never gets a model, so it shows how coarse terrain changes hands between the views,
  // beside a tile whose model and copy do.
  Tile* idle = AddRegionTile(37, 13);
  ASSERT_NO_FATAL_FAILURE(StartOver(14.5f, 37.5f));
  Node* model = ArriveLevels(*loaded, 4);
  Node* copy = CopyOf(model);
  ASSERT_NE(copy, nullptr);
  auto* twinOfLoaded = curvedTiles->FindChild("N37E014")->GetComponent<MeshRenderer>();
  auto* twinOfIdle = curvedTiles->FindChild("N37E013")->GetComponent<MeshRenderer>();
  auto* flatLevel = model->FindChild("LOD0")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(gc->HeightGradientDisplay);
  // Switched on first, so that hiding it in the curved view and showing it again afterwards are
  // both real changes.
  gc->HeightGradientDisplay->SetActive(true);
  const Vec3 cameraAt = camera->node()->position();
  Node* globe = ado->GlobeBase->parent();

  // Flat: the model and the idle tile's coarse mesh, no copy, no globe.
  EXPECT_FALSE(copy->activeInHierarchy());
  EXPECT_TRUE(flatLevel->enabled());
  EXPECT_FALSE(CoarseShown(*loaded));
  EXPECT_TRUE(CoarseShown(*idle));

  ado->SwitchCurved3DTileCamera();
  EXPECT_TRUE(globe->activeSelf());
  for (const Ref<Node>& off : {ado->GlobeBaseCams, ado->GlobeBaseLight, ado->GlobeBaseMarkers,
                               ado->GlobeBaseLightTexLayer, ado->GlobeBaseCloudTexLayer})
    EXPECT_FALSE(off->activeSelf()) << off->name();
  EXPECT_TRUE(copy->activeInHierarchy());
  // The flat level is hidden through its renderer, not by deactivating the model: the copy is the
  // model's child and would vanish with it.
  EXPECT_FALSE(flatLevel->enabled());
  EXPECT_FALSE(CoarseShown(*idle));
  EXPECT_TRUE(curvedTiles->activeSelf());
  EXPECT_FALSE(twinOfLoaded->enabled()) << "the copy stands in for its coarse curved tile";
  EXPECT_TRUE(twinOfIdle->enabled());
  EXPECT_TRUE(curvedMarkers->activeSelf());
  EXPECT_FALSE(staticMarkers->activeSelf());
  EXPECT_FALSE(gc->HeightGradientDisplay->activeSelf());
  EXPECT_EQ(gc->TileCurvedSwitcher->sprite, gc->TileOrtho);
  EXPECT_EQ(manager->m_LastActiveTile.get(), nullptr);
  ASSERT_TRUE(gc->OverlayRotationMarkerSphere);
  EXPECT_EQ(gc->OverlayRotationMarkerSphere->parent(), scene.engine().Find("Center/SphereCam"));

  ado->SwitchCurved3DTileCamera();
  EXPECT_FALSE(manager->ShowSphere3DModels);
  EXPECT_FALSE(globe->activeSelf());
  EXPECT_TRUE(camera->node()->activeSelf());
  EXPECT_FALSE(manager->camSphere->node()->activeSelf());
  EXPECT_EQ(ado->ActiveCamera.get(), camera->node());
  EXPECT_EQ(ado->ActiveCameraTargetPoint.get(), target);
  // Exact equality is right here: the flat camera is switched off and on again, with no frame
  // stepped in between that could move it.
  EXPECT_EQ(camera->node()->position(), cameraAt);
  EXPECT_TRUE(staticMarkers->activeSelf());
  EXPECT_FALSE(curvedMarkers->activeSelf());
  EXPECT_FALSE(curvedTiles->activeSelf());
  EXPECT_TRUE(gc->HeightGradientDisplay->activeSelf());
  EXPECT_EQ(gc->TileCurvedSwitcher->sprite, gc->TileCurved);
  EXPECT_FALSE(copy->activeInHierarchy());
  EXPECT_TRUE(flatLevel->enabled());
  EXPECT_FALSE(CoarseShown(*loaded)) << "the model is there: its coarse mesh stays hidden";
  EXPECT_TRUE(CoarseShown(*idle));
  for (const Ref<Node>& on : {ado->GlobeBaseCams, ado->GlobeBaseLight, ado->GlobeBaseLightTexLayer,
                              ado->GlobeBaseCloudTexLayer})
    EXPECT_TRUE(on->activeSelf()) << on->name();
  EXPECT_FALSE(ado->GlobeBaseMarkers->activeSelf()) << "the globe's markers stay hidden";

  // The second switch only reactivates the rig.
  ado->SwitchCurved3DTileCamera();
  EXPECT_TRUE(manager->camSphere->node()->activeSelf());
  EXPECT_EQ(ado->ActiveCamera.get(), manager->camSphere->node());
  // A second rig would be another root named "Center", so the roots are counted; each match adds
  // 1.
  int rigs = 0;
  for (const auto& root : scene.engine().activeScene().roots()) rigs += root->name() == "Center";
  EXPECT_EQ(rigs, 1) << "one rig per region";
}

TEST_F(CurvedView, ACopyGoesWithItsModelAndItsCoarseCurvedTileShowsAgain) {
  Tile* tile = AddRegionTile(37, 14);
  ASSERT_NO_FATAL_FAILURE(StartOver(14.5f, 37.5f));
  // Switching before the model arrives tests the other order: the copy is made while the curved
  // view is already showing.
  ado->SwitchCurved3DTileCamera();
  Node* model = ArriveLevels(*tile, 4);
  auto* twin = curvedTiles->FindChild("N37E014")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(CopyOf(model));
  EXPECT_TRUE(CopyOf(model)->activeInHierarchy()) << "made in the curved view, shown there";
  EXPECT_FALSE(twin->enabled());
  // The frame after Destroy lets the removal take effect, and the coarse twin is checked after it.
  // The model pointer must not be used from here on.
  scene.engine().Destroy(model);
  scene.Step();
  EXPECT_TRUE(twin->enabled());
}

TEST(GeoPosition, ReadsTheTileNameInEitherCase) {
  struct Row {
    const char* name;
    float lat, lon;
  };
  // South and west give negative degrees, in capitals or small letters, and zero and the 180°
  // meridian are accepted. The values name the south-west corner of a box one degree wide and
  // high.
  for (const Row& r : {Row{"N37E014", 37, 14}, Row{"s13w074", -13, -74}, Row{"n00w180", 0, -180},
                       Row{"S89E179", -89, 179}}) {
    const auto rect = GeoPosition::FromName(r.name);
    ASSERT_TRUE(rect) << r.name;
    EXPECT_EQ(rect->lat, r.lat) << r.name;
    EXPECT_EQ(rect->lon, r.lon) << r.name;
    EXPECT_EQ(rect->width, 1);
    EXPECT_EQ(rect->height, 1);
  }
  // Refused are an empty name, one with a digit too few, a curved copy's own name, whose tile name
  // does not stand at the start, and letters in place of digits.
  for (const char* bad : {"", "N37E01", "Curved_n37e014", "NxxE014"})
    EXPECT_FALSE(GeoPosition::FromName(bad)) << bad;
}

}  // namespace
}  // namespace kst::test
