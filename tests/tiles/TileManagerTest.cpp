// The tile manager over tiles laid out in code in the real main scene: the active tile, the load
// and drop band, the height factor, the material values and the look-ups by position.
#include <gtest/gtest.h>

#include <string>

#include "RegionBed.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

using TileManagerTest = RegionBed;

TEST_F(TileManagerTest, StartMakesTheTileNearestTheTargetActiveWithTheOnlyWorkingColliders) {
  Tile* west = AddTile("N00E000", 0, 0);
  Tile* east = AddTile("N00W001", 10, 0);
  StartRegion(Vec3(8, 0, 0));
  EXPECT_EQ(ado->tileManager.get(), manager);
  EXPECT_EQ(manager->m_ActiveTile.get(), east);
  EXPECT_TRUE(CollidersOn(*east));
  // The first tile was nearest for a moment during the start; its colliders are off again.
  EXPECT_FALSE(CollidersOn(*west));
  // The target crosses over: the colliders follow the active tile.
  MoveTo(Vec3(1, 0, 0), 20);
  EXPECT_EQ(manager->m_ActiveTile.get(), west);
  EXPECT_TRUE(CollidersOn(*west));
  EXPECT_FALSE(CollidersOn(*east));
  // The camera was found and took over; the globe was put away.
  EXPECT_EQ(manager->cam.get(), camera);
  EXPECT_EQ(ado->ActiveCamera.get(), camera->node());
}

TEST_F(TileManagerTest, AnEquallyNearTileLeavesTheActiveTileAndTheFirstOfEqualOthersWins) {
  Tile* a = AddTile("N00E000", 0, 0);
  Tile* b = AddTile("S01W001", 10, 5);
  Tile* c = AddTile("N00W001", 10, -5);
  StartRegion(Vec3(0, 0, 0));
  ASSERT_EQ(manager->m_ActiveTile.get(), a);
  // b and c are both 5 from (10, 0, 0) and a is 10: b comes first in scene order.
  MoveTo(Vec3(10, 0, 0), 20);
  EXPECT_EQ(manager->m_ActiveTile.get(), b);
  EXPECT_FALSE(CollidersOn(*c));
  // a and b are equally near to (5, 0, 2.5): b stays active.
  MoveTo(Vec3(5, 0, 2.5f), 20);
  EXPECT_EQ(manager->m_ActiveTile.get(), b);
}

struct BandCase {
  const char* name;
  float targetX;  // the target's distance from the tile at (0, 0, 0)
  bool loads;
};

constexpr BandCase kLoadCases[] = {
    {"just inside 15 loads", 14.99f, true},
    {"exactly 15 does not", 15, false},
    {"far does not", 30, false},
};

class TileLoadStart : public RegionBed, public ::testing::WithParamInterface<BandCase> {};

TEST_P(TileLoadStart, ATileLoadsStrictlyWithinFifteenUnits) {
  const BandCase& c = GetParam();
  AddTile("N10E010", 300, 300);  // the active tile stays near the target
  Tile* tile = AddTile("N00E000", 0, 0);
  StartRegion(Vec3(c.targetX, 0, 0));
  const int before = gc->DisplayDownloadCounter;
  MoveTo(Vec3(c.targetX, 0, 0.001f), 20, 5);
  EXPECT_EQ(tile->Tile3DLoaded, c.loads);
  EXPECT_EQ(gc->DisplayDownloadCounter, before + (c.loads ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, TileLoadStart, ::testing::ValuesIn(kLoadCases), CaseName());

constexpr BandCase kDropCases[] = {
    {"exactly 25 keeps its model", 25, false},
    {"beyond 25 drops it", 25.01f, true},
    {"between 15 and 25 keeps it", 20, false},
};

class TileDrop : public RegionBed, public ::testing::WithParamInterface<BandCase> {};

TEST_P(TileDrop, ALoadedModelGoesOnlyBeyondTwentyFiveUnits) {
  const BandCase& c = GetParam();
  Tile* tile = AddTile("N00E000", 0, 0);
  AddTile("N00W004", 40, 0);
  StartRegion(Vec3(0, 0, 0));
  MoveTo(Vec3(0.5f, 0, 0), 20, 5);
  ASSERT_TRUE(tile->Tile3DLoaded);
  Node* model = ArriveModel(*tile);
  EXPECT_FALSE(CoarseShown(*tile));
  MoveTo(Vec3(c.targetX, 0, 0), 20, 5);
  const bool dropped = c.loads;
  EXPECT_EQ(tile->Tile3DLoaded, !dropped);
  EXPECT_EQ(CoarseShown(*tile), dropped);
  scene.Step();  // destruction happens at the end of the frame
  EXPECT_EQ(tile->node()->childCount(), dropped ? 0u : 1u);
  static_cast<void>(model);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileDrop, ::testing::ValuesIn(kDropCases), CaseName());

TEST_F(TileManagerTest, AModelArrivingAfterTheTargetLeftHidesTheCoarseMeshUntilTheNextScan) {
  Tile* tile = AddTile("N00E000", 0, 0);
  AddTile("N00W004", 40, 0);
  StartRegion(Vec3(0, 0, 0));
  MoveTo(Vec3(0.5f, 0, 0), 20, 5);
  ASSERT_TRUE(tile->Tile3DLoaded);
  // The target leaves while the model is on its way: the coarse mesh shows, the load stays
  // counted as under way.
  MoveTo(Vec3(40, 0, 0), 20, 5);
  EXPECT_TRUE(CoarseShown(*tile));
  EXPECT_TRUE(tile->Tile3DLoaded);
  ArriveModel(*tile);
  EXPECT_FALSE(CoarseShown(*tile));
  EXPECT_FALSE(CollidersOn(*tile)) << "not the active tile";
  MoveTo(Vec3(40.5f, 0, 0), 20, 5);
  EXPECT_TRUE(CoarseShown(*tile));
  EXPECT_FALSE(tile->Tile3DLoaded);
  scene.Step();
  EXPECT_EQ(tile->node()->childCount(), 0u);
}

TEST_F(TileManagerTest, FarFromTheGroundNoTileLoadsAndTheViewShowsTheMapSymbol) {
  Tile* tile = AddTile("N00E000", 0, 0);
  StartRegion(Vec3(0, 0, 0));
  MoveTo(Vec3(1, 0, 0), 25, 5);
  EXPECT_FALSE(tile->Tile3DLoaded);
  EXPECT_EQ(gc->DisplayAppLevel->sprite, gc->SpriteLevel2DMap);
  MoveTo(Vec3(1, 0, 0), 24.9f, 5);
  EXPECT_TRUE(tile->Tile3DLoaded);
  EXPECT_EQ(gc->DisplayAppLevel->sprite, gc->SpriteLevel3DMap);
}

struct FactorCase {
  const char* name;
  float factor;
  float lodBias;
};

constexpr FactorCase kFactors[] = {{"1x", 1, 0.4f},    {"2x", 2, 0.2f},    {"4x", 4, 0.1f},
                                   {"10x", 10, 0.04f}, {"20x", 20, 0.02f}, {"50x", 50, 0.008f}};

class TileHeightFactor : public RegionBed, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(TileHeightFactor, StretchesTheTilesAndLowersTheDetailBias) {
  AddTile("N00E000", 0, 0);
  StartRegion(Vec3(0, 0, 0));
  manager->HightScale = GetParam().factor;
  scene.Step();
  EXPECT_EQ(managerNode->localScale(), Vec3(1, GetParam().factor, 1));
  EXPECT_FLOAT_EQ(QualitySettings::lodBias(), GetParam().lodBias);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileHeightFactor, ::testing::ValuesIn(kFactors), CaseName());

// The values reach the renderers that are not drawn at the moment too: the levels of detail a
// model's group has switched off, a model's part that is inactive, and the curved view's coarse
// tiles while the flat view shows. Each would show the material's starting values later.
TEST_F(TileManagerTest, MaterialValuesReachEveryRenderersOwnMaterial) {
  Tile* tile = AddTile("N00E000", 0, 0);
  const auto terrain = tile->node()->GetComponent<MeshRenderer>()->sharedMaterial();
  auto addRenderer = [&](const char* name, Node* parent) {
    Node* node = Node::Create(name, parent);
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(terrain);
    return renderer;
  };
  Node* curved = Node::Create("CurvedTiles");
  curved->SetActive(false);
  manager->CurvedTiles = curved;
  StartRegion(Vec3(0, 0, 0));
  EXPECT_FALSE(manager->MatValuesChanged);
  Node* model = Node::Create("n00e000", tile->node());
  MeshRenderer* drawn = addRenderer("LOD0", model);
  MeshRenderer* levelOff = addRenderer("LOD1", model);
  levelOff->SetEnabled(false);
  Node* inactive = Node::Create("Part", model);
  inactive->SetActive(false);
  const std::vector<std::pair<const char*, MeshRenderer*>> renderers = {
      {"coarse tile", tile->node()->GetComponent<MeshRenderer>()},
      {"drawn level", drawn},
      {"level switched off", levelOff},
      {"inactive part", addRenderer("Inside", inactive)},
      {"curved coarse tile", addRenderer("N00E000", curved)},
  };
  manager->_BumpStrength = 2;
  manager->_Shininess = 0.75f;
  manager->_Glossiness = 0.5f;
  manager->MatValuesChanged = true;
  scene.Step();
  EXPECT_FALSE(manager->MatValuesChanged);
  for (const auto& [what, renderer] : renderers) {
    SCOPED_TRACE(what);
    auto material = renderer->sharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_NE(material, terrain) << "its own copy";
    EXPECT_FLOAT_EQ(material->GetFloat("_NormalStrength"), 2);
    EXPECT_FLOAT_EQ(material->GetFloat("_Shininess"), 0.75f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Glossiness"), 0.5f);
  }
  Engine::Get().DestroyImmediate(curved);
}

struct LookUpCase {
  const char* name;
  float lat, lon;
  const char* tile;  // "" for none
  Vec3 local;
};

constexpr LookUpCase kLookUps[] = {
    {"Sicily", 37.5f, 14.25f, "N37E014", {2.5f, 0, 0}},
    {"Cape Town", -33.9f, 18.4f, "S34E018", {1, 0, 4}},
    {"New York", 40.7f, -74.0f, "N40W075", {-5, 0, -2}},
    {"Peru", -12.3f, -73.2f, "S13W074", {-3, 0, -2}},
    {"Nowhere", 10, 10, "", {0, 0, 0}},
};

class TileLookUp : public RegionBed, public ::testing::WithParamInterface<LookUpCase> {};

TEST_P(TileLookUp, FindsTheTileAndPlacesTheCityInIt) {
  for (const char* name : {"N37E014", "S34E018", "N40W075", "S13W074"}) AddTile(name, 0, 0);
  StartRegion(Vec3(0, 0, 0));
  const LookUpCase& c = GetParam();
  Tile* tile = manager->GetTileFromLATLON(c.lat, c.lon);
  Node* city = manager->CreateCityMarkerAtLATLON("City", c.lat, c.lon);
  if (std::string(c.tile).empty()) {
    EXPECT_EQ(tile, nullptr);
    EXPECT_EQ(city, nullptr);
    return;
  }
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->node()->name(), c.tile);
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->parent(), tile->node());
  EXPECT_EQ(city->name(), "City");
  EXPECT_NEAR(city->localPosition().x, c.local.x, 1e-3);
  EXPECT_EQ(city->localPosition().y, 0);
  EXPECT_NEAR(city->localPosition().z, c.local.z, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileLookUp, ::testing::ValuesIn(kLookUps), CaseName());

TEST_F(TileManagerTest, BoundsOfTheTilesAndOfNone) {
  StartRegion(Vec3(0, 0, 0));
  EXPECT_EQ(manager->GetMinMaxLatLonFromTiles(), Vec4(998, -998, 998, -998));
  manager->m_Map = {AddTile("N37E014", 0, 0), AddTile("S02W075", 0, 0)};
  EXPECT_EQ(manager->GetMinMaxLatLonFromTiles(), Vec4(-76, 15, -3, 38));
}

}  // namespace
}  // namespace kst::test
