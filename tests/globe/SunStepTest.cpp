// The sun step over the real main scene: the sun, Greenwich time, the option labels and the time
// display, with the English language table.
#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

class SunStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The language files the build makes; start-up loads them and selects English.
    scene.environment().SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) +
                                               "/StreamingAssets");
    scene.Load();
    ado = ApplicationData::GetADO();
    ASSERT_NE(ado, nullptr);
    gc = ado->GetComponent<GUIControl>();
    ASSERT_NE(gc, nullptr);
    scene.Step();
    ASSERT_EQ(ado->language, 1);
    ASSERT_EQ(ado->Loka("OPTIONS_DATE", "x"), "Date: x") << "the English language file";
    // Start-up finds these by name.
    if (!gc->Globe) gc->Globe = scene.engine().Find("globe");
    if (!gc->SunLight) gc->SunLight = scene.engine().Find("Directional light");
    ASSERT_TRUE(gc->Globe && gc->SunLight && gc->TimeDisplay && gc->Skybox);
  }

  // One frame of the given length; the interface controller's routine runs the sun step.
  void Frame(float seconds = 0.033f) { scene.engine().Step(seconds); }
  void ShowGlobeView() {
    gc->SetMenuCameraRotation(false);
    gc->UI_MainMenu->SetActive(false);
    gc->UI_InGameMenu->SetActive(true);
  }
  // The sun standing at noon over Greenwich with the speed option "stopped".
  void StopTheSun() {
    gc->OptionsSliderSunRotationSpeed->SetValue(0);
    gc->speed = 0;
    gc->SunRotatonDegrees = 0;
  }
  Vec3 SunAngles() const { return gc->SunLight->localEulerAngles(); }
  bool TimeDisplayShown() const { return gc->TimeDisplay->node()->activeSelf(); }

  MainScene scene;
  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;
};

TEST_F(SunStepTest, SpeedZeroKeepsTheSunStillWhileTheLabelsUpdate) {
  ShowGlobeView();
  gc->OptionsSliderSunRotationSpeed->SetValue(0);
  // The first frame still turns at the initial speed of 10 degrees per second backwards.
  Frame(0.1f);
  EXPECT_NEAR(gc->SunRotatonDegrees, -1, 1e-5f);
  EXPECT_FLOAT_EQ(gc->speed, 0);
  EXPECT_EQ(gc->OptionsSliderSunRotationSpeedText->text, "Speed of the sun: stopped");
  Frame();  // Greenwich time and the sun follow the turn of the first frame
  const float degrees = gc->SunRotatonDegrees;
  const std::string london = gc->LondonTime;
  const Vec3 sun = SunAngles();

  gc->OptionsSliderTimeZone->SetValue(14);
  gc->OptionsSliderDateText->text.clear();
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(gc->SunRotatonDegrees, degrees);
  EXPECT_EQ(gc->LondonTime, london);
  EXPECT_EQ(SunAngles(), sun);
  EXPECT_EQ(gc->OptionsSliderTimeZoneText->text, "Time zone: UTC +3");
  EXPECT_EQ(gc->OptionsSliderDateText->text, "Date: June 22");
}

TEST_F(SunStepTest, DateZeroIsJanuaryFirstWithTheSunFarSouth) {
  ShowGlobeView();
  StopTheSun();
  gc->OptionsSliderDate->SetValue(0);
  Frame();
  EXPECT_EQ(gc->OptionsSliderDateText->text, "Date: January 01");
  EXPECT_FLOAT_EQ(gc->YearProgress, 0);
  EXPECT_NEAR(gc->SunEkliptikDegrees, -23.15f, 0.01f);
  // The engine reports the tilt in [0, 360).
  EXPECT_NEAR(SunAngles().x, 360 + gc->SunEkliptikDegrees, 1e-3f);
  EXPECT_EQ(gc->TimeDisplay->text, "January 01 12:00");

  gc->OptionsSliderDate->SetValue(59);
  Frame();
  EXPECT_EQ(gc->OptionsSliderDateText->text, "Date: March 01");
  EXPECT_EQ(gc->TimeDisplay->text, "March 01 12:00");
}

struct ZoneCase {
  const char* name;
  float slider;
  const char* label;
  const char* display;  // default date (slider 172), London at noon
};

class SunStepTimeZone : public SunStepTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(SunStepTimeZone, LabelAndLocalTime) {
  const ZoneCase& c = GetParam();
  ShowGlobeView();
  StopTheSun();
  gc->OptionsSliderTimeZone->SetValue(c.slider);
  Frame();
  EXPECT_EQ(gc->OptionsSliderTimeZoneText->text, c.label);
  EXPECT_EQ(gc->LondonTime, "12:00");
  EXPECT_EQ(gc->TimeDisplay->text, c.display);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, SunStepTimeZone,
    ::testing::Values(ZoneCase{"London", 11, "Time zone: UTC (London)", "June 22 12:00"},
                      ZoneCase{"East5", 16, "Time zone: UTC +5", "June 22 17:00"},
                      ZoneCase{"West5", 6, "Time zone: UTC -5", "June 22 07:00"},
                      // The date stays Greenwich's when the local time passes midnight.
                      ZoneCase{"East12PastMidnight", 23, "Time zone: UTC +12", "June 22 00:00"}),
    test::CaseName());

TEST_F(SunStepTest, At359DegreesAndTopSpeedATenthOfASecondBringsThreeDegrees) {
  ShowGlobeView();
  gc->OptionsSliderSunRotationSpeed->SetValue(5);
  gc->speed = -40;
  gc->SunRotatonDegrees = 359;
  Frame(0.1f);
  EXPECT_NEAR(gc->SunRotatonDegrees, 3, 1e-4f);
  EXPECT_NEAR(SunAngles().y, 3, 1e-3f);
  EXPECT_EQ(gc->LondonTime, "11:56");  // Greenwich time of the rotation before the turn
  EXPECT_EQ(gc->OptionsSliderSunRotationSpeedText->text, "Speed of the sun: one day in 9 seconds");
  EXPECT_NEAR(gc->Skybox->GetFloat("_Rotation"), 357, 1e-3f);
}

TEST_F(SunStepTest, TheSunKeepsTheZAngleOfItsLight) {
  ShowGlobeView();
  StopTheSun();
  gc->SunLight->SetLocalEulerAngles(Vec3(0, 0, 30));
  Frame();
  EXPECT_NEAR(SunAngles().z, 30, 1e-3f);
}

TEST_F(SunStepTest, TheMainMenuHidesTheTimeDisplayAndFreezesTheSun) {
  gc->TimeDisplay->node()->SetActive(true);
  gc->SunRotatonDegrees = 40;
  const Vec3 sun = SunAngles();
  Frame(0.1f);
  Frame(0.1f);
  EXPECT_FALSE(TimeDisplayShown());
  EXPECT_FLOAT_EQ(gc->SunRotatonDegrees, 40);
  EXPECT_EQ(SunAngles(), sun);
  EXPECT_EQ(gc->LondonTime, "");

  ShowGlobeView();
  Frame(0.1f);
  EXPECT_TRUE(TimeDisplayShown());
  EXPECT_EQ(gc->LondonTime, "14:40");
}

TEST_F(SunStepTest, WithoutTheGlobeTheDisplayIsHidden) {
  ShowGlobeView();
  gc->Globe = nullptr;
  gc->TimeDisplay->node()->SetActive(true);
  Frame();
  EXPECT_FALSE(TimeDisplayShown());
  EXPECT_FLOAT_EQ(gc->SunRotatonDegrees, 0);
}

TEST_F(SunStepTest, WithoutTheSunTheDisplayShowsAndTheSkyStillTurns) {
  ShowGlobeView();
  gc->SunLight = nullptr;
  gc->SunRotatonDegrees = 100;
  Frame();
  EXPECT_TRUE(TimeDisplayShown());
  EXPECT_EQ(gc->LondonTime, "");
  EXPECT_FLOAT_EQ(gc->SunRotatonDegrees, 100);
  EXPECT_FLOAT_EQ(gc->Skybox->GetFloat("_Rotation"), 260);
}

TEST_F(SunStepTest, ARotationBeforeTheCalendarStartIsReportedOnceAndStandsStill) {
  ShowGlobeView();
  gc->SunRotatonDegrees = -200;  // only a layout value can put it there
  Frame();
  Frame();
  EXPECT_EQ(Log::ErrorLines(),
            std::vector<std::string>{"SunStep: SunRotatonDegrees -200.000000 lies before the "
                                     "calendar's start; the time stands still"});
  EXPECT_FLOAT_EQ(gc->SunRotatonDegrees, -200);
  EXPECT_TRUE(TimeDisplayShown());
}

}  // namespace
}  // namespace kst::test
