// The commands that open external pages, on the real main scene with the build's settings.
#include "DispatcherScene.h"
#include "platform/core/BuildSettings.h"
#include "platform/env/Environment.h"

namespace kst::test {
namespace {

std::string Page(std::string_view setting) {
  return BuildSettings::Global().GetString(setting);
}

struct StoreCase {
  RuntimePlatform platform;
  const char* command;
  const char* page;  // build setting, or empty: no page
  bool event;
};

class SiblingAppStore : public DispatcherScene, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(SiblingAppStore, OpensThePlatformsStorePage) {
  const StoreCase& c = GetParam();
  scene.environment().SetPlatform(c.platform);
  Start();
  Send(c.command);
  EXPECT_EQ(Opened(),
            *c.page ? std::vector<std::string>{Page(c.page)} : std::vector<std::string>{});
  // The event goes out on every platform but the editor, whether a page opened or not.
  EXPECT_EQ(EventNames(),
            c.event ? std::vector<std::string>{c.command} : std::vector<std::string>{});
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, SiblingAppStore,
    ::testing::Values(
        StoreCase{RuntimePlatform::IPhone, "VisitVandrel", "StorePageVandrelIos", true},
        StoreCase{RuntimePlatform::Android, "VisitVandrel", "StorePageVandrelAndroid", true},
        StoreCase{RuntimePlatform::WindowsEditor, "VisitVandrel", "StorePageVandrelAndroid", false},
        StoreCase{RuntimePlatform::Linux, "VisitVandrel", "", true},
        StoreCase{RuntimePlatform::WebGL, "VisitVandrel", "", true},
        StoreCase{RuntimePlatform::WindowsPlayer, "VisitVandrel", "", true},
        StoreCase{RuntimePlatform::OSXPlayer, "VisitVandrel", "", true},
        StoreCase{RuntimePlatform::IPhone, "VisitOstrik", "StorePageOstrikIos", true},
        StoreCase{RuntimePlatform::Android, "VisitOstrik", "StorePageOstrikAndroid", true},
        StoreCase{RuntimePlatform::Linux, "VisitOstrik", "", true}),
    [](const auto& info) {
      return std::string(info.param.command) +
             std::string(Environment::PlatformName(info.param.platform));
    });

// The language decides the page: the manual by the selected code, the project page's wallpaper
// section by the code, the project page and the privacy policy by the index.
struct LanguageCase {
  const char* code;
  int index;
  const char* command;
  std::string page;  // build setting of the expected page, or empty: no page
  const char* suffix = "";
};

class LanguagePage : public DispatcherScene, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguagePage, OpensThePageOfTheLanguage) {
  const LanguageCase& c = GetParam();
  Start();
  ado().SelectedLanguage = c.code;
  ado().language = c.index;
  Send(c.command);
  EXPECT_EQ(Opened(), c.page.empty() ? std::vector<std::string>{}
                                     : std::vector<std::string>{Page(c.page) + c.suffix});
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

std::vector<LanguageCase> LanguageCases() {
  std::vector<LanguageCase> cases;
  const char* codes[] = {"DE", "EN", "ES", "FR", "PT", "IT"};
  for (int i = 0; i < 6; ++i)
    cases.push_back({codes[i], i, "ReadManual", std::string("ManualPage") + codes[i]});
  // A code outside the six opens nothing, and neither does a lower-case one.
  cases.push_back({"NL", 1, "ReadManual", ""});
  cases.push_back({"de", 0, "ReadManual", ""});
  cases.push_back({"", 1, "ReadManual", ""});
  cases.push_back({"DE", 0, "NextUpdateInfo", "ProjectPageDe", "#Wallpaper"});
  cases.push_back({"FR", 3, "NextUpdateInfo", "ProjectPageEn", "#Wallpaper"});
  cases.push_back({"DE", 0, "ShowProjectPage", "ProjectPageDe"});
  cases.push_back({"PT", 4, "ShowProjectPage", "ProjectPageEn"});
  cases.push_back({"DE", 0, "ShowPrivacyPolicy", "PrivacyPolicyDe"});
  cases.push_back({"EN", 1, "ShowPrivacyPolicy", "PrivacyPolicyEn"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguagePage, ::testing::ValuesIn(LanguageCases()),
                         [](const auto& info) {
                           return std::string(info.param.command) +
                                  (*info.param.code ? info.param.code : "None") +
                                  std::to_string(info.index);
                         });

using ExternalPageCommandsTest = DispatcherScene;

TEST_F(ExternalPageCommandsTest, OnlyThePrivacyPolicyOfThePageCommandsIsReported) {
  Start();
  for (const char* command :
       {"NextUpdateInfo", "ReadManual", "ShowProjectPage", "ShowPrivacyPolicy",
        "OpenAppHintPanelVandrel", "OpenAppHintPanelOstrik"})
    Send(command);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"ShowPrivacyPolicy", "OpenAppHintPanelVandrel",
                                                    "OpenAppHintPanelOstrik"}));
  EXPECT_EQ(Opened().size(), 4u);
}

TEST_F(ExternalPageCommandsTest, APageThatIsNoWebAddressIsRefused) {
  BuildSettings::Global().Set("PrivacyPolicyEn", "file:///etc/passwd");
  Start();
  Send("ShowPrivacyPolicy");
  EXPECT_TRUE(Opened().empty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("only http and https addresses are opened"), std::string::npos);
  // The event still reports what the user asked for.
  EXPECT_EQ(EventNames(), std::vector<std::string>{"ShowPrivacyPolicy"});
}

}  // namespace
}  // namespace kst::test
