// The settings file, read and written by the real main scene's start-up and widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "SettingsTestSupport.h"
#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "support/CaseName.h"
#include "support/CommandRecorder.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExampleFile =
    "ToggleAir=1\nToggleLights=1\nToggleDisasters=0\nDropdownCityDisplay=3\n"
    "SliderSunRotationSpeed=0\nSliderDate=172\nSliderTimeZone=11\nToggleCitiesTiles=1\n"
    "ToggleDisasterTiles=1\nSliderTileHightMulti=2\nSliderTileBumpMulti=1\n"
    "SliderTileGlossMulti=1\nSliderTileGlossPoint=1\nSliderTileLightDir=0\nToggleTiles=1\n"
    "SelectedLanguage=0\nAlternativeSteering=0\nCacheAutoClear=0\n";

class SettingsFileTest : public ::testing::Test {
 protected:
  // Loads the main scene with `settings` as the settings file (none when null) and runs the
  // frames in which start-up runs.
  ApplicationData& StartWith(const char* settings) {
    if (settings) scene.WriteSettings(settings);
    scene.Load();
    ApplicationData* ado = ApplicationData::GetADO();
    EXPECT_NE(ado, nullptr);
    EXPECT_TRUE(scene.StartUp());
    return *ado;
  }
  ApplicationData& StartWith(const std::string& settings) { return StartWith(settings.c_str()); }

  // The interface controller before start-up has taken it into `gc`.
  static GUIControl& Controller() {
    return *ApplicationData::GetADO()->node()->GetComponent<GUIControl>();
  }

  std::vector<std::string> Errors() const { return Log::ErrorLines(); }

  MainScene scene;
};

TEST_F(SettingsFileTest, WithoutAFileOnlyTheOneFingerControlIsSwitchedOn) {
  ApplicationData& ado = StartWith(nullptr);
  SettingValues expected = kSceneValues;
  expected[16] = 1;
  EXPECT_EQ(ReadWidgets(ado), expected);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(scene.settingsPath())) << "reading never writes";
}

TEST_F(SettingsFileTest, TheExampleFileSetsEveryWidget) {
  ApplicationData& ado = StartWith(kExampleFile);
  EXPECT_EQ(ReadWidgets(ado),
            (SettingValues{1, 1, 0, 3, 0, 172, 11, 1, 1, 2, 1, 1, 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(ado.SelectedLanguage, "DE");
  EXPECT_FALSE(ado.gc->GlobeDisasters) << "follows the disasters toggle";
  EXPECT_TRUE(ado.gc->GlobeTileLoader);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, EveryLineAppliesItsValue) {
  ApplicationData& ado = StartWith(JoinLines(SettingLines(kOtherValues), 18));
  EXPECT_EQ(ReadWidgets(ado), kOtherValues);
  EXPECT_EQ(ado.SelectedLanguage, "FR") << "language 3 is French";
  EXPECT_FALSE(ado.gc->GlobeDisasters);
  EXPECT_FALSE(ado.gc->GlobeTileLoader);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, ReadValuesAreAnnouncedOnlyWhenTheyDiffer) {
  scene.WriteSettings(JoinLines(SettingLines(kOtherValues), 18));
  scene.Load();
  GUIControl& gc = Controller();
  const CommandRecorder commands;
  std::vector<std::string> announced;
  gc.OptionsToggleAir->onValueChanged.AddListener(
      [&](bool on) { announced.push_back(on ? "air on" : "air off"); });
  gc.OptionsSliderDate->onValueChanged.AddListener(
      [&](float v) { announced.push_back("date " + std::to_string(static_cast<int>(v))); });
  gc.OptionsSliderTimeZone->onValueChanged.AddListener(
      [&](float) { announced.push_back("time zone"); });
  // The file's time zone is the scene's own value: no announcement for it.
  gc.OptionsSliderTimeZone->SetValueWithoutNotify(16);
  ASSERT_TRUE(scene.StartUp());
  EXPECT_EQ(announced, (std::vector<std::string>{"air off", "date 300"}));
  // The widgets' commands go out as a user's change would send them.
  EXPECT_TRUE(commands.Received("AirToggle"));
  EXPECT_TRUE(commands.Received("TileChangeHeight"));
}

// Files of earlier versions end after line 7, 14, 15 or 17: the lines up to there apply, the
// rest keep their values, and only the 15-line file switches the one-finger control on.
class EarlierFileLength : public SettingsFileTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(EarlierFileLength, AppliesItsLinesAndEndsWithoutError) {
  const size_t length = GetParam();
  ApplicationData& ado = StartWith(JoinLines(SettingLines(kOtherValues), length));
  SettingValues expected = kSceneValues;
  for (size_t i = 0; i < length; ++i) expected[i] = kOtherValues[i];
  if (length == 15) expected[16] = 1;
  EXPECT_EQ(ReadWidgets(ado), expected);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Lengths, EarlierFileLength, ::testing::Values(7, 14, 15, 17),
                         test::CaseName());

TEST_F(SettingsFileTest, AFileEndingElsewhereIsReportedAndKeepsTheRest) {
  ApplicationData& ado = StartWith(JoinLines(SettingLines(kOtherValues), 3));
  SettingValues expected = kSceneValues;
  for (size_t i = 0; i < 3; ++i) expected[i] = kOtherValues[i];
  EXPECT_EQ(ReadWidgets(ado), expected);
  // Start-up reads the file, and reads it once more when the region catalogue has loaded: each
  // read reports the same fault.
  const std::string report =
      "Settings file " + scene.settingsPath() + ": ends after line 3; the rest keeps its values";
  const std::vector<std::string> errors = Errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_LE(errors.size(), 2u);
  for (const std::string& line : errors) EXPECT_EQ(line, report);
}

TEST_F(SettingsFileTest, AnOutOfRangeToggleValueKeepsTheToggleButSetsTheDisasterFlag) {
  std::vector<std::string> lines = SettingLines(kSceneValues);
  lines[2] = "ToggleDisasters=2";
  scene.WriteSettings(JoinLines(lines, 18));
  scene.Load();
  ApplicationData& ado = *ApplicationData::GetADO();
  Controller().GlobeDisasters = false;
  ASSERT_TRUE(scene.StartUp());
  EXPECT_TRUE(ado.gc->OptionsToggleDisasters->isOn());
  EXPECT_TRUE(ado.gc->GlobeDisasters) << "taken from the unchanged toggle";
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, ALineIsMatchedOnlyAgainstTheKeyOfItsPosition) {
  // The first line carries the lights key: it is not the air line, and the lights value on it is
  // not applied either; the second line is the one matched against the lights key.
  std::vector<std::string> lines = SettingLines(kOtherValues);
  lines[0] = "ToggleLights=0";
  lines[1] = "ToggleDisasters=0";
  ApplicationData& ado = StartWith(JoinLines(lines, 18));
  SettingValues expected = kOtherValues;
  expected[0] = kSceneValues[0];
  expected[1] = kSceneValues[1];
  EXPECT_EQ(ReadWidgets(ado), expected);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, ValuesAreTheTextBetweenTheFirstAndTheNextEqualsSign) {
  std::vector<std::string> lines = SettingLines(kOtherValues);
  lines[5] = "SliderDate= -12 =99";  // blanks and a sign are allowed; the slider clamps to 0
  lines[6] = "xSliderTimeZonex=+16";
  ApplicationData& ado = StartWith(JoinLines(lines, 18, "\r\n"));
  SettingValues expected = kOtherValues;
  expected[5] = 0;
  EXPECT_EQ(ReadWidgets(ado), expected);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Malformed lines: each is skipped with a log line naming the file and the line, the start-up
// completes, and the lines after it still apply.
struct MalformedLine {
  const char* name;
  size_t index;
  const char* line;
  const char* why;
};

class MalformedSettingsLine : public SettingsFileTest,
                              public ::testing::WithParamInterface<MalformedLine> {};

TEST_P(MalformedSettingsLine, IsSkippedAndReported) {
  const MalformedLine& bad = GetParam();
  std::vector<std::string> lines = SettingLines(kOtherValues);
  lines[bad.index] = bad.line;
  ApplicationData& ado = StartWith(JoinLines(lines, 18));
  SettingValues expected = kOtherValues;
  expected[bad.index] = kSceneValues[bad.index];
  EXPECT_EQ(ReadWidgets(ado), expected);
  EXPECT_EQ(ado.SelectedLanguage, bad.index == 15 ? "EN" : "FR");
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{"Settings file " + scene.settingsPath() + ": line " +
                                      std::to_string(bad.index + 1) + " skipped, " + bad.why}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedSettingsLine,
    ::testing::Values(MalformedLine{"NoEqualsSign", 0, "ToggleAir", "it has no \"=\""},
                      MalformedLine{"NotANumber", 0, "ToggleAir=yes",
                                    "\"yes\" is not a whole number from -32768 to 32767"},
                      MalformedLine{"DateOutOfRange", 5, "SliderDate=40000",
                                    "\"40000\" is not a whole number from -32768 to 32767"},
                      MalformedLine{"HeightNotWhole", 9, "SliderTileHightMulti=2.5",
                                    "\"2.5\" is not a whole number from -32768 to 32767"},
                      MalformedLine{"CityDisplayEmpty", 3, "DropdownCityDisplay=",
                                    "\"\" is not a whole number from -32768 to 32767"},
                      MalformedLine{"LanguageAboveFive", 15, "SelectedLanguage=7",
                                    "7 is no language index (0 to 5)"},
                      MalformedLine{"LanguageNegative", 15, "SelectedLanguage=-1",
                                    "-1 is no language index (0 to 5)"}),
    test::CaseName());

TEST_F(SettingsFileTest, TheTilesLineShowsOrHidesTheRegionMarkers) {
  ApplicationData& ado = StartWith(kExampleFile);
  Node* markers = Node::Create("TileLoaderMarkers");
  ado.gc->TileLoaderMarkerObject = markers;
  std::vector<std::string> lines = SettingLines(kSceneValues);
  lines[14] = "ToggleTiles=0";
  scene.WriteSettings(JoinLines(lines, 18));
  ado.ReadSettingsFile();
  EXPECT_FALSE(ado.gc->GlobeTileLoader);
  EXPECT_FALSE(markers->activeSelf());
  lines[14] = "ToggleTiles=1";
  scene.WriteSettings(JoinLines(lines, 18));
  ado.ReadSettingsFile();
  EXPECT_TRUE(ado.gc->GlobeTileLoader);
  EXPECT_TRUE(markers->activeSelf());
}

TEST_F(SettingsFileTest, AWidgetMissingFromTheLayoutIsReported) {
  ApplicationData& ado = StartWith(kExampleFile);
  ado.gc->OptionsSliderDate = nullptr;
  ado.ReadSettingsFile();
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Settings file " + scene.settingsPath() +
                          ": line 6 skipped, the interface has no widget for \"SliderDate\""}));
  Log::Clear();
  ado.gc->OptionsToggleAir->SetIsOn(false);
  ado.WriteSettingsFile();
  EXPECT_EQ(scene.ReadSettings(), kExampleFile) << "an incomplete file is never written";
  EXPECT_EQ(
      Errors(),
      (std::vector<std::string>{"Settings file " + scene.settingsPath() +
                                ": not written, the interface has no widget for \"SliderDate\""}));
}

TEST_F(SettingsFileTest, ADoubledFileSchemeInTheDirectoryIsCorrected) {
  scene.Load();
  ApplicationData& ado = *ApplicationData::GetADO();
  Controller().m_FilePath = "file://file://" + scene.dataDir() + "/";
  ASSERT_TRUE(scene.StartUp());
  EXPECT_EQ(ado.gc->m_FilePath, "file:///" + scene.dataDir() + "/");
  ado.ReadSettingsFile();
  EXPECT_EQ(ado.gc->m_FilePath, "file:///" + scene.dataDir() + "/");
}

TEST_F(SettingsFileTest, WritingThenReadingRestoresEveryWidget) {
  ApplicationData& ado = StartWith(JoinLines(SettingLines(kOtherValues), 18));
  ado.WriteSettingsFile();
  EXPECT_EQ(scene.ReadSettings(), JoinLines(SettingLines(kOtherValues), 18));
  // Beside the settings file the data directory holds only the download cache and the offline
  // manifest copy.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scene.dataDir()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BundleCache", "Linux", "settings.text"}))
      << "no temporary file is left";

  // Every widget moves away, then the file brings them all back. The widgets' commands are held
  // back meanwhile: the cache toggle's own command would store the moved state.
  GUIControl& g = *ado.gc;
  std::optional<CommandRecorder> heldBack(std::in_place);
  for (const Ref<Toggle>* t :
       {&g.OptionsToggleAir, &g.OptionsToggleLights, &g.OptionsToggleDisasters,
        &g.OptionsToggleCitiesTiles, &g.OptionsToggleDisasterTiles, &g.OptionsToggleTiles,
        &g.OptionsToggleOneFingerControl, &g.ToggleCacheSetting})
    (*t)->SetIsOn(!(*t)->isOn());
  for (const Ref<Slider>* s : {&g.OptionsSliderSunRotationSpeed, &g.OptionsSliderDate,
                               &g.OptionsSliderTimeZone, &g.OptionsSliderTileHightMulti,
                               &g.OptionsSliderTileBumpMulti, &g.OptionsSliderTileGlossMulti,
                               &g.OptionsSliderTileGlossiness, &g.OptionsSliderTileLightDir})
    (*s)->SetValue((*s)->value() == 1 ? 0 : 1);
  g.CityDisplay->SetValue(0);
  ado.language = 5;
  heldBack.reset();
  ASSERT_NE(ReadWidgets(ado), kOtherValues);

  ado.ReadSettingsFile();
  EXPECT_EQ(ReadWidgets(ado), kOtherValues);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, WritingCreatesAMissingDataDirectory) {
  ApplicationData& ado = StartWith(nullptr);
  const std::string nested = scene.dataDir() + "/first/run/";
  ado.gc->m_FilePath = nested;
  ado.WriteSettingsFile();
  SettingValues expected = kSceneValues;
  expected[16] = 1;
  std::ifstream in(nested + "settings.text", std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written, JoinLines(SettingLines(expected), 18));
}

TEST_F(SettingsFileTest, AFailedWriteLeavesThePreviousFileWhole) {
  ApplicationData& ado = StartWith(kExampleFile);
  // The temporary file can't be made: a directory stands in its place.
  fs::create_directory(scene.settingsPath() + ".tmp");
  ado.gc->OptionsToggleAir->SetIsOn(false);
  ado.WriteSettingsFile();
  EXPECT_EQ(scene.ReadSettings(), kExampleFile);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("Settings file " + scene.settingsPath() +
                                  ": not written, cannot create " + scene.settingsPath() + ".tmp",
                              0),
            0u)
      << Errors()[0];
}

TEST_F(SettingsFileTest, SlidersAreWrittenInTheirShortestForm) {
  ApplicationData& ado = StartWith(nullptr);
  // A slider that does not move in whole steps keeps its fraction in the file.
  ado.gc->OptionsSliderTileLightDir->SetWholeNumbers(false);
  ado.gc->OptionsSliderTileLightDir->SetValue(22.5f);
  ado.WriteSettingsFile();
  const std::string text = scene.ReadSettings();
  EXPECT_NE(text.find("\nSliderDate=172\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSliderTileLightDir=22.5\n"), std::string::npos) << text;
  // Read back as a 16-bit whole number, such a line is skipped with a report.
  ado.ReadSettingsFile();
  EXPECT_FLOAT_EQ(ado.gc->OptionsSliderTileLightDir->value(), 22.5f);
  EXPECT_EQ(Errors().size(), 1u);
}

// Files that are not what the program wrote: the report says what is wrong in short, whole lines
// (control characters shown escaped, long values cut).
struct BadContent {
  const char* name;
  std::string text;
  const char* says;
};

void PrintTo(const BadContent& b, std::ostream* os) {
  *os << b.name;
}

class SettingsFileContentTest : public SettingsFileTest,
                                public ::testing::WithParamInterface<BadContent> {};

TEST_P(SettingsFileContentTest, IsReportedInOneShortLine) {
  // Written whole (NUL bytes included), then read at start-up.
  scene.WriteSettings(GetParam().text);
  StartWith(nullptr);
  const std::vector<std::string> errors = Errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find(GetParam().says), std::string::npos) << errors[0];
  for (const std::string& line : errors) {
    EXPECT_EQ(line.rfind("Settings file " + scene.settingsPath() + ": ", 0), 0u) << line;
    EXPECT_EQ(line.find('\0'), std::string::npos);
    EXPECT_LT(line.size(), scene.settingsPath().size() + 160) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileContentTest,
    ::testing::Values(BadContent{"BinaryGarbage",
                                 std::string("\x89\x00\xff\x13garbage\x01\x02\n\x7f", 14),
                                 "holds none of the known settings; every option keeps its value"},
                      BadContent{"NulInAValue",
                                 std::string("ToggleAir=1\x00"
                                             "7\n",
                                             14),
                                 "line 1 skipped, \"1\\x007\" is not a whole number"},
                      BadContent{"LongValue", "ToggleAir=" + std::string(40000, '1') + "\n",
                                 "… (40000 bytes)\" is not a whole number"}),
    CaseName());

}  // namespace
}  // namespace kst::test
