// The globe's texture layers over the real main scene: the start-up set-up, libraries arriving
// from their bundles, style and resolution changes and the map-style toggles.
#include <gtest/gtest.h>

#include "globe/GlobeFixture.h"
#include "globe/MaterialLibrary.h"
#include "globe/RotatingCamera.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Toggle.h"

namespace kst::test {
namespace {

using Resolution = ActiveGlobalTextureResolution;

// Reads the globe's state as lists of texture names. The fixture libraries name a texture after
// library, entry and map, so 4K_1_Spec is the specular map of entry 1 in MatLibrary_4K, and a
// wrong source shows up in the failed comparison itself.
class GlobeTextureLayersTest : public GlobeFixture {
 protected:
  // A missing node or renderer is reported and gives an empty list, so the caller's comparison
  // fails instead of following a null pointer.
  std::vector<std::shared_ptr<Material>> Slots(const char* path) {
    Node* node = scene.engine().Find(path);
    EXPECT_NE(node, nullptr) << path;
    auto* renderer = node ? node->GetComponent<MeshRenderer>() : nullptr;
    return renderer ? renderer->sharedMaterials() : std::vector<std::shared_ptr<Material>>{};
  }
  // The surface materials' textures in the order slot-1 main, specular, normal; slot-0 main,
  // specular, normal.
  std::vector<std::string> SurfaceTextures() {
    // GlobeMat1 comes first although it sits in slot 1. It carries the western hemisphere, which
    // is entry 0 of a library; GlobeMat2 carries the eastern one, entry 1.
    std::vector<std::string> out;
    for (auto* m : {&ado->GlobeMat1, &ado->GlobeMat2})
      for (const char* p : {"_MainTex", "_SpecGlossMap", "_BumpMap"})
        out.push_back(TextureName(*m, p));
    return out;
  }
  // These four follow entries 2 to 5 of a base library: lights west and east, then clouds west and
  // east.
  std::vector<std::string> LayerTextures() {
    return {
        TextureName(ado->GlobeLightMat1, "_MainTex"), TextureName(ado->GlobeLightMat2, "_MainTex"),
        TextureName(ado->GlobeCloudMat1, "_MainTex"), TextureName(ado->GlobeCloudMat2, "_MainTex")};
  }
  // Returns null after recording the failure, so callers check the pointer before they use it.
  Toggle* StyleToggle(const char* name) {
    Node* node = scene.engine().Find(name);
    EXPECT_NE(node, nullptr) << name;
    return node ? node->GetComponent<Toggle>() : nullptr;
  }
  // Opens the globe view's map-style chooser, as the interface does.
  void OpenChooser() {
    gc->UI_InGameMenu->SetActive(true);
    gc->UI_PanelGlobeMapSelection->SetActive(true);
  }
};

// In the order of SurfaceTextures: the three maps of GlobeMat1 (west), then those of GlobeMat2
// (east).
const std::vector<std::string> kBuiltInSurface{"Surface2K_West",  "Specular2K_West",
                                               "Normal2K_West",   "Surface2K_East",
                                               "Specular2K_East", "Normal2K_East"};
const std::vector<std::string> kBuiltInLayers{"Lights2K_West", "Lights2K_East", "Clouds2K_West",
                                              "Clouds2K_East"};

TEST_F(GlobeTextureLayersTest, SetUpPutsCopiesOfTheBuiltInEntriesOntoTheThreeRenderers) {
  // The slots run opposite to the material numbers: slot 0 holds the second material and slot 1
  // the first. The lights and clouds follow the same order.
  EXPECT_EQ(Slots("GlobeBase/globe"),
            (std::vector<std::shared_ptr<Material>>{ado->GlobeMat2, ado->GlobeMat1}));
  EXPECT_EQ(Slots("GlobeBase/globe/Lights"),
            (std::vector<std::shared_ptr<Material>>{ado->GlobeLightMat2, ado->GlobeLightMat1}));
  EXPECT_EQ(Slots("GlobeBase/globe/Clouds"),
            (std::vector<std::shared_ptr<Material>>{ado->GlobeCloudMat2, ado->GlobeCloudMat1}));
  EXPECT_EQ(SurfaceTextures(), kBuiltInSurface);
  EXPECT_EQ(LayerTextures(), kBuiltInLayers);

  // Copies: changing a working material leaves the library's entry alone.
  const auto& entry0 = ado->BaseMaterialLibrary2K->MaterialList[0];
  // Compares the pointers, so a shared material fails here even if its values are equal.
  EXPECT_NE(ado->GlobeMat1, entry0);
  ado->GlobeMat1->SetFloat("_Glossiness", 0.9f);
  // Still the library's own 0.2 after the working copy went to 0.9. With a shared material, one
  // style's gloss would leak into the library and come back with the next change.
  EXPECT_FLOAT_EQ(entry0->GetFloat("_Glossiness"), 0.2f);

  ASSERT_TRUE(ado->SpecNullTexture);
  EXPECT_EQ(ado->SpecNullTexture->width(), 1);
  EXPECT_EQ(ado->SpecNullTexture->height(), 1);
  // A single opaque grey pixel. ASTER arrivals put this texture in the place of a specular map, as
  // the arrival cases show by its name.
  EXPECT_EQ(ado->SpecNullTexture->pixels(), (std::vector<uint8_t>{66, 66, 66, 255}));
}

// A globe mesh and the range its vertices' distances from the centre must lie in.
struct LayerCase {
  const char* path;
  float minRadius;  // of the mesh's vertices
  float maxRadius;
};

// The surface of radius 40 and its two layers above it, the clouds highest, each a mesh of two
// hemispheres with one material slot each.
TEST_F(GlobeTextureLayersTest, TheGlobeAndItsLayersHaveOneSlotPerHemisphere) {
  // The ranges follow one another outwards: surface at 40, lights up to 40.2, clouds from there to
  // 41. A layer outside its range could sink into the one below it.
  const LayerCase cases[] = {{"GlobeBase/globe", 40, 40},
                             {"GlobeBase/globe/Lights", 40.001f, 40.2f},
                             {"GlobeBase/globe/Clouds", 40.2f, 41}};
  for (const LayerCase& c : cases) {
    Node* node = scene.engine().Find(c.path);
    ASSERT_NE(node, nullptr) << c.path;
    auto* filter = node->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh) << c.path;
    // Two submeshes go with two material slots, one pair for each hemisphere.
    EXPECT_EQ(filter->mesh->subMeshCount(), 2) << c.path;
    EXPECT_EQ(Slots(c.path).size(), 2u) << c.path;
    // An empty mesh would pass the loop below without a single comparison.
    ASSERT_GT(filter->mesh->vertexCount(), 0u) << c.path;
    for (const Vec3& v : filter->mesh->vertices()) {
      // ASSERT stops at the first vertex out of range, where EXPECT would print a line for each
      // bad one.
      ASSERT_GE(glm::length(v), c.minRadius - 1e-3f) << c.path;
      ASSERT_LE(glm::length(v), c.maxRadius + 1e-3f) << c.path;
    }
  }
}

// The set-up has to check the count before it replaces anything, so a library one entry short
// leaves both the working material and the renderer's slot as they were.
TEST_F(GlobeTextureLayersTest, SetUpWithAShortBuiltInLibraryLogsAndLeavesTheGlobe) {
  // Holding the old material keeps it alive, so a new one cannot turn up at the same address and
  // pass as unchanged.
  const auto before = ado->GlobeMat1;
  // One fewer than the 12 entries the set-up asks for.
  ado->BaseMaterialLibrary2K->MaterialList.resize(11);
  ado->SetUpGlobeMaterials();
  EXPECT_EQ(Log::ErrorLines(),
            std::vector<std::string>{"SetUpGlobeMaterials: the built-in library holds 11 "
                                     "materials, 12 are needed"});
  EXPECT_EQ(ado->GlobeMat1, before);
  // Slot 1 is where GlobeMat1 sits.
  EXPECT_EQ(Slots("GlobeBase/globe")[1], before);
}

// A sequence of library arrivals and the state of the globe after the last of them.
struct ArrivalCase {
  const char* what;
  // The order counts: a style takes the maps it lacks from the base applied before it.
  std::vector<std::string> arrivals;  // "" applies the built-in library
  std::vector<std::string> surface;   // as SurfaceTextures()
  std::vector<std::string> layers;    // as LayerTextures()
  // Expected in both _Glossiness and _GlossMapScale: 0.32 after ASTER, 0.2 after the other
  // libraries.
  float gloss;
  // Follows the base, not the style: MatLibrary_Aster4K over MatLibrary_8K leaves it at 8K.
  Resolution resolution;
  // Applying the built-in library does not change this: after MatLibrary_8K and then "", it still
  // names MatLibrary_8K although the resolution is back at 2K.
  const char* base;  // node name of BaseMaterialLibrary afterwards
};

// The second base class adds GetParam to a fixture that its plain tests use without parameters.
class GlobeLibraryArrival : public GlobeTextureLayersTest,
                            public ::testing::WithParamInterface<ArrivalCase> {};

// Sends the libraries in one after the other and compares just the final state, so each case also
// shows what a later arrival overwrites and what it leaves. What a style brings differs: Borders
// has colour maps alone, Sea has colour, specular and normal maps, and ASTER has colour maps to
// which the grey specular texture is added.
TEST_P(GlobeLibraryArrival, CopiesTheTexturesItsLayoutNames) {
  const ArrivalCase& c = GetParam();
  for (const std::string& name : c.arrivals) {
    if (name.empty()) {
      // Null stands for the built-in library, which is already in the scene and has no template to
      // arrive from.
      ado->ApplyTextureChangeOnGlobe(nullptr);
    } else {
      ASSERT_NE(Arrive(name), nullptr);
    }
  }
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
  EXPECT_EQ(SurfaceTextures(), c.surface);
  EXPECT_EQ(LayerTextures(), c.layers);
  for (auto* m : {&ado->GlobeMat1, &ado->GlobeMat2}) {
    EXPECT_FLOAT_EQ((*m)->GetFloat("_Glossiness"), c.gloss);
    EXPECT_FLOAT_EQ((*m)->GetFloat("_GlossMapScale"), c.gloss);
    EXPECT_EQ((*m)->GetColor("_MainColor"), Vec4(1, 1, 1, 1));
  }
  EXPECT_EQ(ado->BaseResolution, c.resolution);
  // Stops before the next line would follow an empty reference.
  ASSERT_TRUE(ado->BaseMaterialLibrary);
  EXPECT_EQ(ado->BaseMaterialLibrary->node()->name(), c.base);
}

// Traced for MatLibrary_8K and then MatLibrary_Aster4K: the base fills all six materials, then
// ASTER replaces the two colour maps, puts SpecNullTexture in for the specular maps and keeps
// 8K_0_Bump and 8K_1_Bump. Lights and clouds stay at the 8K entries 2 to 5, as no style touches
// them. With no base loaded, as in the Borders2K case, the missing maps come from GlobeBase.
INSTANTIATE_TEST_SUITE_P(
    Libraries, GlobeLibraryArrival,
    ::testing::Values(ArrivalCase{"Base4KFeedsEverySixMaterials",
                                  {"MatLibrary_4K"},
                                  {"4K_0_Main", "4K_0_Spec", "4K_0_Bump", "4K_1_Main", "4K_1_Spec",
                                   "4K_1_Bump"},
                                  {"4K_2_Main", "4K_3_Main", "4K_4_Main", "4K_5_Main"},
                                  0.2f,
                                  Resolution::Resolution_4K,
                                  "MatLibrary_4K"},
                      ArrivalCase{"BordersLieOverTheBaseMaps",
                                  {"MatLibrary_4K", "MatLibrary_Borders4K"},
                                  {"Borders4K_0_Main", "4K_0_Spec", "4K_0_Bump", "Borders4K_1_Main",
                                   "4K_1_Spec", "4K_1_Bump"},
                                  {"4K_2_Main", "4K_3_Main", "4K_4_Main", "4K_5_Main"},
                                  0.2f,
                                  Resolution::Resolution_4K,
                                  "MatLibrary_4K"},
                      ArrivalCase{"TheSeaFloorBringsItsOwnMaps",
                                  {"MatLibrary_4K", "MatLibrary_Sea4K"},
                                  {"Sea4K_0_Main", "Sea4K_0_Spec", "Sea4K_0_Bump", "Sea4K_1_Main",
                                   "Sea4K_1_Spec", "Sea4K_1_Bump"},
                                  {"4K_2_Main", "4K_3_Main", "4K_4_Main", "4K_5_Main"},
                                  0.2f,
                                  Resolution::Resolution_4K,
                                  "MatLibrary_4K"},
                      ArrivalCase{"AsterTakesTheGreySpecularMapAndMoreGloss",
                                  {"MatLibrary_8K", "MatLibrary_Aster4K"},
                                  {"Aster4K_0_Main", "SpecNullTexture", "8K_0_Bump",
                                   "Aster4K_1_Main", "SpecNullTexture", "8K_1_Bump"},
                                  {"8K_2_Main", "8K_3_Main", "8K_4_Main", "8K_5_Main"},
                                  0.32f,
                                  Resolution::Resolution_8K,
                                  "MatLibrary_8K"},
                      ArrivalCase{"AStyleAfterAsterIsBackAtTheUsualGloss",
                                  {"MatLibrary_4K", "MatLibrary_Aster4K", "MatLibrary_Borders4K"},
                                  {"Borders4K_0_Main", "4K_0_Spec", "4K_0_Bump", "Borders4K_1_Main",
                                   "4K_1_Spec", "4K_1_Bump"},
                                  {"4K_2_Main", "4K_3_Main", "4K_4_Main", "4K_5_Main"},
                                  0.2f,
                                  Resolution::Resolution_4K,
                                  "MatLibrary_4K"},
                      ArrivalCase{"TheBuiltInLibraryAfterABaseResetsTheResolution",
                                  {"MatLibrary_8K", ""},
                                  kBuiltInSurface,
                                  kBuiltInLayers,
                                  0.2f,
                                  Resolution::Resolution_2K,
                                  "MatLibrary_8K"},
                      ArrivalCase{"AStyleAt2KTakesTheBuiltInMaps",
                                  {"MatLibrary_Borders2K"},
                                  {"Borders2K_0_Main", "Specular2K_West", "Normal2K_West",
                                   "Borders2K_1_Main", "Specular2K_East", "Normal2K_East"},
                                  kBuiltInLayers,
                                  0.2f,
                                  Resolution::Resolution_2K,
                                  "GlobeBase"}),
    [](const ::testing::TestParamInfo<ArrivalCase>& info) { return std::string(info.param.what); });

TEST_F(GlobeTextureLayersTest, AsterKeepsTheSpecularColourTheOtherStylesSetItBlack) {
  ASSERT_NE(Arrive("MatLibrary_4K"), nullptr);
  // Differs from the black the other styles set, so a kept colour and a reset one cannot be
  // confused.
  const Vec4 tint(0.3f, 0.4f, 0.5f, 1);
  ado->GlobeMat1->SetColor("_SpecColor", tint);
  Arrive("MatLibrary_Aster4K");
  EXPECT_EQ(ado->GlobeMat1->GetColor("_SpecColor"), tint);
  Arrive("MatLibrary_Sea4K");
  // The same material that kept its tint under ASTER loses it as soon as another style arrives.
  EXPECT_EQ(ado->GlobeMat1->GetColor("_SpecColor"), Vec4(0, 0, 0, 1));
}

TEST_F(GlobeTextureLayersTest, ALibraryTooShortForItsLayoutIsLoggedAndChangesNothing) {
  ASSERT_NE(Arrive("MatLibrary_4K"), nullptr);
  const auto surface = SurfaceTextures();
  // The node is returned although its materials are refused: arriving and being applied are
  // separate steps, and the refusal shows in the log alone.
  ASSERT_NE(Arrive("MatLibrary_Sea2K"), nullptr);  // one material where two are needed
  EXPECT_EQ(
      Log::ErrorLines(),
      std::vector<std::string>{"ApplyTextureChangeOnGlobe: MatLibrary_Sea2K needs 2 materials"});
  // The count is checked before the first map is copied, so the globe does not end up with one
  // hemisphere changed.
  EXPECT_EQ(SurfaceTextures(), surface);
}

TEST_F(GlobeTextureLayersTest, AFailedLibraryLoadLeavesTheTexturesAsTheyWere) {
  ASSERT_NE(Arrive("MatLibrary_4K"), nullptr);
  const auto surface = SurfaceTextures();
  // The Waterless 4K library must come from its bundle; when the load fails the asset loader
  // hands nothing over, so nothing follows the request.
  ado->ChangeGlobeTexture("Waterless");
  // Several frames, so that the failing load has time to end and any late effect would show.
  scene.Step(5);
  EXPECT_EQ(SurfaceTextures(), surface);
  EXPECT_EQ(ado->BaseResolution, Resolution::Resolution_4K);
  // The base stays, since a style request removes other styles' libraries and none is loaded here.
  EXPECT_EQ(LoadedLibraries(), (std::vector<std::string>{"GlobeBase", "MatLibrary_4K"}));
}

TEST_F(GlobeTextureLayersTest, SurfaceAt2KDestroysEveryLoadedLibraryAndAppliesTheBuiltInOne) {
  for (const char* name : {"MatLibrary_4K", "MatLibrary_Borders4K", "MatLibrary_Aster4K"})
    ASSERT_NE(Arrive(name), nullptr);
  // The 4K arrival raised the resolution to 4K, where "Surface" would ask for MatLibrary_4K's
  // bundle. At 2K it means the built-in library.
  ado->BaseResolution = Resolution::Resolution_2K;
  ado->ChangeGlobeTexture("Surface");
  // Checked before any frame runs: the built-in maps are applied within the call.
  EXPECT_EQ(SurfaceTextures(), kBuiltInSurface);
  EXPECT_EQ(LayerTextures(), kBuiltInLayers);
  scene.Step();
  EXPECT_EQ(LoadedLibraries(), std::vector<std::string>{"GlobeBase"});
  // Nothing is on its way: no library turns up later either.
  scene.Step(10);
  EXPECT_EQ(LoadedLibraries(), std::vector<std::string>{"GlobeBase"});
  EXPECT_EQ(SurfaceTextures(), kBuiltInSurface);
}

// Borders brings colour maps alone and needs specular and normal maps from a base. Once the last
// base is destroyed, they must come from the built-in library instead of the base that is gone.
TEST_F(GlobeTextureLayersTest, AStyleAfterTheBaseLibraryWentTakesTheBuiltInMaps) {
  ASSERT_NE(Arrive("MatLibrary_8K"), nullptr);
  gc->EnterGlobeScene("EnterGlobe2K");
  scene.Step();  // the 8K library, the base applied last, is gone
  ASSERT_EQ(LoadedLibraries(), std::vector<std::string>{"GlobeBase"});
  // The reference tests as empty once its node is destroyed, although nothing here resets it by
  // hand.
  EXPECT_FALSE(ado->BaseMaterialLibrary);
  ASSERT_NE(Arrive("MatLibrary_Borders2K"), nullptr);
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
  EXPECT_EQ(SurfaceTextures(),
            (std::vector<std::string>{"Borders2K_0_Main", "Specular2K_West", "Normal2K_West",
                                      "Borders2K_1_Main", "Specular2K_East", "Normal2K_East"}));
}

TEST_F(GlobeTextureLayersTest, LoadedLibrariesOutliveTheReturnToTheMenu) {
  for (const char* name : {"MatLibrary_4K", "MatLibrary_Borders4K"})
    ASSERT_NE(Arrive(name), nullptr);
  gc->GUICommand("LoadMenu");  // loads the scene "empty" in place of the current one
  scene.Step();
  EXPECT_EQ(LoadedLibraries(),
            (std::vector<std::string>{"GlobeBase", "MatLibrary_4K", "MatLibrary_Borders4K"}));
  ASSERT_TRUE(ado->BaseMaterialLibrary);
  // The reference to the base survives the scene change too, so a style applied later still finds
  // its 4K maps.
  EXPECT_EQ(ado->BaseMaterialLibrary->node()->name(), "MatLibrary_4K");
  // The style is applied again from the library still loaded.
  ado->GlobeMat1->SetTexture("_MainTex", nullptr);
  // The resolution is still 4K, so this resolves to MatLibrary_Borders4K and is applied within the
  // call. The colour map was cleared just before, so its return shows that the library was really
  // applied again.
  ado->ChangeGlobeTexture("Borders");
  EXPECT_EQ(TextureName(ado->GlobeMat1, "_MainTex"), "Borders4K_0_Main");
  EXPECT_EQ(TextureName(ado->GlobeMat1, "_BumpMap"), "4K_0_Bump");
}

// The scene counterpart of the plan for the same five libraries: Sea and ASTER go, the base and
// Borders stay.
TEST_F(GlobeTextureLayersTest, BordersAt4KReappliesItsLoadedLibraryAndKeepsTheBase) {
  for (const char* name :
       {"MatLibrary_4K", "MatLibrary_Sea4K", "MatLibrary_Borders4K", "MatLibrary_Aster4K"})
    ASSERT_NE(Arrive(name), nullptr);
  // Confirms that ASTER, the last to arrive, is showing, so the change to Borders below is a
  // visible one.
  ASSERT_EQ(TextureName(ado->GlobeMat1, "_MainTex"), "Aster4K_0_Main");
  ado->ChangeGlobeTexture("Borders");
  EXPECT_EQ(TextureName(ado->GlobeMat1, "_MainTex"), "Borders4K_0_Main");
  // ASTER had put the grey texture here; Borders has to restore the base's specular map as well as
  // the colour map.
  EXPECT_EQ(TextureName(ado->GlobeMat2, "_SpecGlossMap"), "4K_1_Spec");
  EXPECT_FLOAT_EQ(ado->GlobeMat2->GetFloat("_Glossiness"), 0.2f);
  scene.Step();
  EXPECT_EQ(LoadedLibraries(),
            (std::vector<std::string>{"GlobeBase", "MatLibrary_4K", "MatLibrary_Borders4K"}));
}

TEST_F(GlobeTextureLayersTest, AsterSwitchesThePostProcessingOffAndEveryOtherStyleOn) {
  ASSERT_TRUE(ado->GlobalCamera);
  auto* layer = ado->GlobalCamera->GetComponent<PostProcessing>();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(layer->enabled());
  // ASTER stands before both Borders and Waterless so that each has to switch the effect back on,
  // not merely leave it on. Surface gets the same treatment from the first entry.
  for (const char* style : {"Aster", "Surface", "Aster", "Borders", "Aster", "Waterless"}) {
    ado->ChangeGlobeTexture(style);
    // Read straight after the call, with no frame between: the switch does not wait for a library
    // to load.
    EXPECT_EQ(layer->enabled(), std::string_view(style) != "Aster") << style;
  }
  // A base library name leaves it as it is.
  ado->ChangeGlobeTexture("Aster");
  ado->ChangeGlobeTexture("MatLibrary_4K");
  // Still off from the ASTER request before it.
  EXPECT_FALSE(layer->enabled());
}

TEST_F(GlobeTextureLayersTest, TheToggleThatTurnsOnChoosesTheStyle) {
  // Borders comes last so that it is the style in force when the chooser opens.
  for (const char* name : {"MatLibrary_4K", "MatLibrary_Aster4K", "MatLibrary_Borders4K"})
    ASSERT_NE(Arrive(name), nullptr);
  OpenChooser();
  Toggle* surface = StyleToggle("ToggleSurface");
  Toggle* borders = StyleToggle("ToggleBorders");
  Toggle* aster = StyleToggle("ToggleASTER");
  ASSERT_TRUE(surface && borders && aster);
  // The chooser ticks what the globe shows: the Borders library arrived last.
  ASSERT_TRUE(borders->isOn());
  EXPECT_FALSE(surface->isOn());

  // The group turns Borders off (which calls nothing), then ASTER on: the loaded ASTER library
  // is applied and the Borders library goes.
  aster->Click();
  EXPECT_FALSE(borders->isOn());
  // No frame has run since the click. The 4K base makes ASTER mean MatLibrary_Aster4K, which is
  // loaded and therefore applied at once.
  EXPECT_EQ(TextureName(ado->GlobeMat1, "_MainTex"), "Aster4K_0_Main");
  EXPECT_FLOAT_EQ(ado->GlobeMat1->GetFloat("_Glossiness"), 0.32f);
  scene.Step();
  EXPECT_EQ(LoadedLibraries(),
            (std::vector<std::string>{"GlobeBase", "MatLibrary_4K", "MatLibrary_Aster4K"}));
}

// When a toggle in the group is chosen, another one turns off. If that change also asked for a
// style, one click would start two texture changes.
TEST_F(GlobeTextureLayersTest, AToggleTurningOffCallsNothing) {
  for (const char* name : {"MatLibrary_4K", "MatLibrary_Sea4K"}) ASSERT_NE(Arrive(name), nullptr);
  OpenChooser();
  Toggle* borders = StyleToggle("ToggleBorders");
  ASSERT_NE(borders, nullptr);
  // The handler is given a toggle that is already off, the state it sees when the group turns one
  // off.
  ASSERT_FALSE(borders->isOn());
  const auto surface = SurfaceTextures();
  // Were "Borders" asked for, the Sea library would be destroyed and a load started.
  gc->ChangedMapSelectionToggle(*borders);
  scene.Step();
  EXPECT_EQ(SurfaceTextures(), surface);
  // The Sea library is the telling entry: a Borders request at 4K would have removed it.
  EXPECT_EQ(LoadedLibraries(),
            (std::vector<std::string>{"GlobeBase", "MatLibrary_4K", "MatLibrary_Sea4K"}));
}

// Without bundles the requested library does not come by itself, which leaves room to look at the
// state between the request and the arrival.
TEST_F(GlobeTextureLayersTest, EnterGlobe8KSetsTheResolutionOnlyOnceThe8KLibraryHasArrived) {
  gc->EnterGlobeScene("EnterGlobe8K");
  EXPECT_EQ(ado->m_SceneName, "EnterGlobe8K");
  scene.Step(5);
  // Were the resolution set at the request, a style chosen meanwhile would look for an 8K library
  // over 2K maps.
  EXPECT_EQ(ado->BaseResolution, Resolution::Resolution_2K);
  EXPECT_EQ(SurfaceTextures(), kBuiltInSurface);
  ASSERT_NE(Arrive("MatLibrary_8K"), nullptr);
  EXPECT_EQ(ado->BaseResolution, Resolution::Resolution_8K);
  // Entry 5 is the last of the six a base fills, so the copy ran to the end.
  EXPECT_EQ(TextureName(ado->GlobeCloudMat2, "_MainTex"), "8K_5_Main");
}

// Unlike the 8K command, this one has nothing to load, so resolution and textures are checked
// before the next frame.
TEST_F(GlobeTextureLayersTest, EnterGlobe2KAppliesTheBuiltInLibraryAtOnce) {
  ASSERT_NE(Arrive("MatLibrary_4K"), nullptr);
  gc->EnterGlobeScene("EnterGlobe2K");
  EXPECT_EQ(ado->BaseResolution, Resolution::Resolution_2K);
  EXPECT_EQ(SurfaceTextures(), kBuiltInSurface);
  scene.Step();
  // The 4K library goes as well, since entering at 2K replaces the base.
  EXPECT_EQ(LoadedLibraries(), std::vector<std::string>{"GlobeBase"});
}

TEST_F(GlobeTextureLayersTest, SetLayerRecursivelyReachesInactiveNodes) {
  Node* group = Node::Create("Markers");
  Node* hidden = Node::Create("Hidden", group);
  hidden->SetActive(false);
  // Active itself but under an inactive parent, so a walk that skips inactive nodes would miss
  // both this node and the one above it.
  Node* below = Node::Create("Below", hidden);
  ApplicationData::SetLayerRecursively(group, 5);
  EXPECT_EQ(group->layer(), 5);
  EXPECT_EQ(hidden->layer(), 5);
  EXPECT_EQ(below->layer(), 5);
}

}  // namespace
}  // namespace kst::test
