/*
 * Checks a store of named text settings that is filled from JSON, by Set or by Key=Value overrides
 * and read through typed getters. A value may name other settings as ${Name}; GetString returns it
 * with these references replaced. Text that doesn't fit the asked type, or a missing setting,
 * makes a getter return the caller's fallback and log an error. The tests therefore check both the
 * returned value and the log, which is shared by the process and emptied wherever a single case is
 * judged by it.
 */
#include "platform/core/BuildSettings.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace kst {
namespace {

class BuildSettingsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with an empty log and with
  // no settings.
  BuildSettingsTest() {
    Log::SetEcho(false);
    Log::Clear();
  }
  ~BuildSettingsTest() override { Log::Clear(); }
  // Looks for a part of a line, so a test can name the telling words without repeating the whole
  // message.
  static bool ErrorLogHas(const std::string& part) {
    for (auto& line : Log::ErrorLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  BuildSettings settings;
};

// The shipped defaults hold every setting the logic asks for.
TEST_F(BuildSettingsTest, ShippedDefaultsHoldEverySetting) {
  // The test supplies these two directories itself. The expected URLs and the capture path below
  // contain /b and /d, which shows that the shipped values are built from them.
  settings.Set("BuildContentDir", "/b");
  settings.Set("DataDir", "/d");
  ASSERT_TRUE(settings.LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json"));
  // This list is kept by hand: a new setting is covered only once its key is added here.
  constexpr const char* kKeys[] = {"ProbePageUrl",
                                   "ProbeMarkerText",
                                   "ContentBaseUrl",
                                   "DisasterFeedBaseUrl",
                                   "ExampleMarkerUrl",
                                   "DisasterFeedTimeoutSeconds",
                                   "DisasterFeedMaxBytes",
                                   "MarkerImportTimeoutSeconds",
                                   "MarkerImportMaxBytes",
                                   "StorePageVandrelIos",
                                   "StorePageVandrelAndroid",
                                   "StorePageOstrikIos",
                                   "StorePageOstrikAndroid",
                                   "ProjectPageDe",
                                   "ProjectPageEn",
                                   "PrivacyPolicyDe",
                                   "PrivacyPolicyEn",
                                   "ManualPageDE",
                                   "ManualPageEN",
                                   "ManualPageES",
                                   "ManualPageFR",
                                   "ManualPagePT",
                                   "ManualPageIT",
                                   "WebMapBaseUrl",
                                   "FallbackDevicePosition",
                                   "DeveloperCaptureDirectory",
                                   "LokaKey1",
                                   "LokaKey2"};
  for (const char* key : kKeys) {
    // Has tells a missing key from an empty value, and the next check refuses a key that is there
    // but yields nothing.
    EXPECT_TRUE(settings.Has(key)) << key;
    EXPECT_FALSE(settings.GetString(key).empty()) << key;
  }
  EXPECT_EQ(settings.GetString("LokaKey1"), "QWMZRTPL");
  EXPECT_EQ(settings.GetString("LokaKey2"), "40719263");
  EXPECT_EQ(settings.GetString("ProbePageUrl"), "file:///b/server/_assetbundles/index.html");
  EXPECT_EQ(settings.GetString("ContentBaseUrl"), "file:///b/server/_assetbundles/globe2019/");
  EXPECT_EQ(settings.GetString("ProbeMarkerText").size(), 22u);
  EXPECT_EQ(settings.GetString("DeveloperCaptureDirectory"), "/d/captures");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

TEST_F(BuildSettingsTest, OverridesReplaceDefaultsAndMayHoldEqualsSigns) {
  ASSERT_TRUE(settings.LoadJson(R"({"ContentBaseUrl": "file:///a/", "Port": 8080})", "t"));
  // The text is split at its first equals sign, so the one in ?a=b stays part of the value.
  EXPECT_TRUE(settings.ApplyOverride("ContentBaseUrl=http://127.0.0.1:8000/x?a=b"));
  EXPECT_EQ(settings.GetString("ContentBaseUrl"), "http://127.0.0.1:8000/x?a=b");
  // An empty value counts as set, and so the fallback is not used, whereas an empty key is
  // refused.
  EXPECT_TRUE(settings.ApplyOverride("Empty="));
  EXPECT_EQ(settings.GetString("Empty", "fallback"), "");
  EXPECT_FALSE(settings.ApplyOverride("=value"));
  EXPECT_FALSE(settings.ApplyOverride("NoEquals"));
  EXPECT_TRUE(ErrorLogHas("\"NoEquals\" is not Key=Value"));
  // Numbers in the file are kept as their text.
  EXPECT_EQ(settings.GetInt("Port", 0), 8080);
}

TEST_F(BuildSettingsTest, ExpandsNamedSettingsAndStopsLoops) {
  settings.Set("Root", "file:///srv");
  settings.Set("Page", "${Root}/index.html");
  settings.Set("Loop", "${Loop}x");
  settings.Set("Unknown", "a${Nope}b");
  // Without a closing brace there is no reference, and the text comes back unchanged.
  settings.Set("Unclosed", "a${Root");
  EXPECT_EQ(settings.GetString("Page"), "file:///srv/index.html");
  // The stored text keeps its reference; the replacement shows only in what GetString returns.
  EXPECT_EQ(*settings.Raw("Page"), "${Root}/index.html");
  // An unknown name expands to nothing, so a${Nope}b becomes ab, and the log names the missing
  // setting.
  EXPECT_EQ(settings.GetString("Unknown"), "ab");
  EXPECT_TRUE(ErrorLogHas("${Nope} names no setting"));
  EXPECT_EQ(settings.GetString("Unclosed"), "a${Root");
  const std::string loop = settings.GetString("Loop");
  EXPECT_FALSE(loop.empty());
  // Each round of expansion adds an x, and how many there are depends on when the loop is stopped.
  // The test leaves that number open and asks that nothing but x remains.
  EXPECT_EQ(loop.find_first_not_of('x'), std::string::npos) << loop;
  EXPECT_TRUE(ErrorLogHas("${Loop} expands into itself"));
}

struct TypedCase {
  const char* text;
  bool valid;
  double expected;  // for bools: 1 or 0
};

TEST_F(BuildSettingsTest, TypedGettersFallBackWithALogLineOnBadText) {
  // The whole text must be a number: a leading plus sign is accepted, a leading space or trailing
  // letters are not. 99999999999 doesn't fit a 32-bit int and must be refused, not wrapped. The
  // last field is not read for invalid rows.
  const TypedCase ints[] = {{"42", true, 42},          {"-7", true, -7},  {"+3", true, 3},
                            {" 42", false, 0},         {"4.5", false, 0}, {"12abc", false, 0},
                            {"99999999999", false, 0}, {"", false, 0}};
  for (const auto& c : ints) {
    settings.Set("K", c.text);
    // Emptying the log for each row ties the check for an empty log to that row alone.
    Log::Clear();
    // No valid row holds -1, so a fallback can't be mistaken for a parsed number.
    EXPECT_EQ(settings.GetInt("K", -1), c.valid ? static_cast<int>(c.expected) : -1) << c.text;
    EXPECT_EQ(Log::ErrorLines().empty(), c.valid) << c.text;
  }
  // Common parsers read nan and inf as numbers, but here they count as bad text. A decimal comma
  // is refused too, so 1,5 becomes neither 1 nor 1.5.
  const TypedCase floats[] = {{"2.5", true, 2.5}, {"1e3", true, 1000}, {"-0.25", true, -0.25},
                              {"abc", false, 0},  {"nan", false, 0},   {"inf", false, 0},
                              {"1,5", false, 0}};
  for (const auto& c : floats) {
    settings.Set("K", c.text);
    Log::Clear();
    EXPECT_FLOAT_EQ(settings.GetFloat("K", -1), c.valid ? static_cast<float>(c.expected) : -1)
        << c.text;
    EXPECT_EQ(Log::ErrorLines().empty(), c.valid) << c.text;
  }
  // TRUE and Yes show that upper-case letters are accepted as well.
  const TypedCase bools[] = {{"true", true, 1}, {"TRUE", true, 1}, {"0", true, 0},
                             {"off", true, 0},  {"Yes", true, 1},  {"maybe", false, 0},
                             {"", false, 0}};
  for (const auto& c : bools) {
    settings.Set("K", c.text);
    Log::Clear();
    // For good text the fallback is the opposite of the value, so a fallback can't pass for it.
    const bool fallback = c.valid ? c.expected != 1 : true;
    EXPECT_EQ(settings.GetBool("K", fallback), c.valid ? c.expected == 1 : fallback) << c.text;
    if (!c.valid) {
      EXPECT_TRUE(
          ErrorLogHas("Build setting K = \"" + std::string(c.text) + "\" is not true or false"));
    }
    EXPECT_EQ(Log::ErrorLines().empty(), c.valid) << c.text;
  }
}

TEST_F(BuildSettingsTest, MissingSettingsFallBackWithALogLine) {
  EXPECT_EQ(settings.GetString("Nope", "dflt"), "dflt");
  EXPECT_EQ(settings.GetInt("Nope", 5), 5);
  EXPECT_TRUE(ErrorLogHas("Build setting Nope is missing"));
}

TEST_F(BuildSettingsTest, BadFilesAreLoggedAndKeepWhatWasThere) {
  settings.Set("Kept", "yes");
  // The text ends in the middle of an object, so it fails as JSON before any setting can be read
  // from it.
  EXPECT_FALSE(settings.LoadJson("{\"a\": ", "broken.json"));
  EXPECT_TRUE(ErrorLogHas("Build settings broken.json: not valid JSON"));
  EXPECT_FALSE(settings.LoadJson("[1]", "list.json"));
  // A file with one bad entry reports failure, yet its good entries are taken: Good is set
  // afterwards and Bad is not.
  EXPECT_FALSE(settings.LoadJson(R"({"Good": "g", "Bad": {"x": 1}})", "mixed.json"));
  EXPECT_TRUE(ErrorLogHas("mixed.json: Bad must be a string, a number or a boolean"));
  EXPECT_EQ(settings.GetString("Good"), "g");
  EXPECT_FALSE(settings.Has("Bad"));
  EXPECT_FALSE(settings.LoadFile("/nonexistent/settings.json"));
  EXPECT_EQ(settings.GetString("Kept"), "yes");
}

}  // namespace
}  // namespace kst
