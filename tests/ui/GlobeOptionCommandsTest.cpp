// The globe options on the real main scene.
#include "DispatcherScene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

using GlobeOptionCommandsTest = DispatcherScene;

// Compares component by component with a tolerance of 0.001 and without wrapping, so 359.9999 does
// not match 0: the wanted angles must be given in the form in which they are read back.
void ExpectAngles(const Vec3& got, const Vec3& wanted) {
  EXPECT_NEAR(got.x, wanted.x, 1e-3f);
  EXPECT_NEAR(got.y, wanted.y, 1e-3f);
  EXPECT_NEAR(got.z, wanted.z, 1e-3f);
}

// The widgets are set without notifying, so only the commands sent afterwards can apply the new
// state. The round with "on" comes last, which shows that both layers return after being switched
// off.
TEST_F(GlobeOptionCommandsTest, CloudsAndNightLightsFollowTheirToggles) {
  Start();
  ASSERT_TRUE(gc().GlobeGlow);
  ASSERT_TRUE(gc().GlobeLights);
  auto* lights = gc().GlobeLights->GetComponent<MeshRenderer>();
  for (bool on : {false, true}) {
    gc().OptionsToggleAir->SetIsOnWithoutNotify(on);
    gc().OptionsToggleLights->SetIsOnWithoutNotify(on);
    Send("AirToggle");
    Send("LightToggle");
    EXPECT_EQ(gc().GlobeGlow->activeSelf(), on);
    EXPECT_EQ(lights->enabled(), on);
    // The lights layer stays in the scene; only its drawing switches.
    EXPECT_TRUE(gc().GlobeLights->activeSelf());
  }
  EXPECT_FALSE(SettingsWritten());
  EXPECT_TRUE(EventNames().empty());
}

// Nothing is sent by hand here: SetIsOn notifies, so the checks pass only if the scene's toggles
// are themselves wired to the commands.
TEST_F(GlobeOptionCommandsTest, TheTogglesOwnCommandsApplyTheOptions) {
  Start();
  gc().OptionsToggleAir->SetIsOn(false);
  gc().OptionsToggleRotate->SetIsOn(false);
  EXPECT_FALSE(gc().GlobeGlow->activeSelf());
  EXPECT_FALSE(gc().GlobeRotation);
  gc().OptionsToggleRotate->SetIsOn(true);
  EXPECT_TRUE(gc().GlobeRotation);
}

// Pointers to members let one test body serve both marker commands: each case names the toggle
// that is read, the flag that is set and the group that is shown or hidden.
struct MarkerToggleCase {
  const char* command;
  Ref<Toggle> GUIControl::*toggle;
  bool GUIControl::*flag;
  Ref<Node> GUIControl::*group;
};

class MarkerGroupToggle : public DispatcherScene,
                          public ::testing::WithParamInterface<MarkerToggleCase> {};

TEST_P(MarkerGroupToggle, SetsTheFlagAndShowsTheGroupWhenThereIsOne) {
  const MarkerToggleCase& c = GetParam();
  Start();
  // Without the marker group (no markers loaded yet) only the flag changes. (Start-up's disaster
  // feed has made its group; the test brings its own.)
  gc().*c.group = nullptr;
  (gc().*c.toggle)->SetIsOnWithoutNotify(false);
  Send(c.command);
  EXPECT_FALSE(gc().*c.flag);
  Node* group = Node::Create("MarkerGroupStandIn");
  gc().*c.group = group;
  // The flag is false after the call without a group, so each of the three rounds has to flip it;
  // a command that kept the old value would fail in the first round.
  for (bool on : {true, false, true}) {
    (gc().*c.toggle)->SetIsOnWithoutNotify(on);
    Send(c.command);
    EXPECT_EQ(gc().*c.flag, on);
    EXPECT_EQ(group->activeSelf(), on);
  }
  EXPECT_FALSE(SettingsWritten());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerGroupToggle,
    ::testing::Values(MarkerToggleCase{"DisasterToggle", &GUIControl::OptionsToggleDisasters,
                                       &GUIControl::GlobeDisasters,
                                       &GUIControl::DisasterMarkerObject},
                      MarkerToggleCase{"TileToggle", &GUIControl::OptionsToggleTiles,
                                       &GUIControl::GlobeTileLoader,
                                       &GUIControl::TileLoaderMarkerObject}),
    [](const auto& info) { return std::string(info.param.command); });

struct SeasonCase {
  const char* name;
  int choice;
  // Rotation about x in degrees. A negative tilt is expected back as 360 + tilt, so winter's -23.4
  // reads 336.6.
  float tilt;
};

class Season : public DispatcherScene, public ::testing::WithParamInterface<SeasonCase> {};

TEST_P(Season, TiltsTheSun) {
  const SeasonCase& c = GetParam();
  Start();
  ASSERT_TRUE(gc().SunLight);
  // None of these angles matches an expected result, so the command has to set all three: the tilt
  // in x, 180 in y and 0 in z.
  gc().SunLight->SetLocalEulerAngles({10, 20, 30});
  gc().SeasonTime->SetValueWithoutNotify(c.choice);
  Send("SeasonChange");
  // Angles read back lie in [0, 360).
  ExpectAngles(gc().SunLight->localEulerAngles(), {c.tilt < 0 ? 360 + c.tilt : c.tilt, 180, 0});
}

INSTANTIATE_TEST_SUITE_P(Choices, Season,
                         ::testing::Values(SeasonCase{"Summer", 0, 23.4f},
                                           SeasonCase{"Equinox", 1, 0},
                                           SeasonCase{"Winter", 2, -23.4f}),
                         test::CaseName());

TEST_F(GlobeOptionCommandsTest, ASeasonBeyondTheThreeChangesNothing) {
  Start();
  Dropdown& season = *gc().SeasonTime;
  // With the three seasons in front, five more entries make 3 the first choice beyond them and 7
  // the last one in the list.
  season.AddOptions({"fourth", "fifth", "sixth", "seventh", "eighth"});
  gc().SunLight->SetLocalEulerAngles({10, 20, 30});
  for (int choice : {3, 7}) {
    season.SetValueWithoutNotify(choice);
    // Makes sure that the dropdown really holds the extra choice; were it limited to a valid
    // season, the check below would test the wrong thing.
    ASSERT_EQ(season.value(), choice);
    Send("SeasonChange");
    ExpectAngles(gc().SunLight->localEulerAngles(), {10, 20, 30});
  }
}

// Each command must check its own layer for null before using it. The references are cleared after
// Start, so start-up still runs with the complete scene.
TEST_F(GlobeOptionCommandsTest, AbsentGlobeLayersAreSkipped) {
  Start();
  gc().GlobeGlow = nullptr;
  gc().GlobeLights = nullptr;
  gc().SunLight = nullptr;
  for (const char* command : {"AirToggle", "LightToggle", "SeasonChange"}) Send(command);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kst::test
