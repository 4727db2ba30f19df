#include "ui/ExternalPageCommands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/ApplicationData.h"
#include "platform/core/BuildSettings.h"
#include "platform/device/Browser.h"
#include "platform/env/Environment.h"
#include "ui/CommandTable.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The sibling apps' store pages (names of build settings).
struct SiblingApp {
  std::string_view iosStorePage;
  std::string_view androidStorePage;
};
constexpr SiblingApp kVandrel{"StorePageVandrelIos", "StorePageVandrelAndroid"};
constexpr SiblingApp kOstrik{"StorePageOstrikIos", "StorePageOstrikAndroid"};

// Which store page each platform opens; the platforms not listed have no store and open none.
// The editor opens the Android page, so that the link can be tried while developing.
struct StoreOfPlatform {
  RuntimePlatform platform;
  std::string_view SiblingApp::*page;
};
constexpr std::array kStores = {
    StoreOfPlatform{RuntimePlatform::IPhone, &SiblingApp::iosStorePage},
    StoreOfPlatform{RuntimePlatform::Android, &SiblingApp::androidStorePage},
    StoreOfPlatform{RuntimePlatform::WindowsEditor, &SiblingApp::androidStorePage},
};

// The language codes that have a manual page ("ManualPage" + code).
constexpr std::array<std::string_view, 6> kManualLanguages = {"DE", "EN", "FR", "IT", "ES", "PT"};
constexpr std::string_view kManualPagePrefix = "ManualPage";
constexpr int kGermanIndex = 0;

void ShowCantOpen(GUIControl& gc, const std::string& address) {
  if (const ApplicationData* ado = gc.applicationData())
    gc.ShowNotice(ado->Loka("APP_CANT_OPEN_PAGE", address));
}

// Opens a page; when no browser takes it, the interface says so instead of nothing happening.
void OpenPage(GUIControl& gc, std::string_view setting, std::string_view suffix = {}) {
  const std::string address = BuildSettings::Global().GetString(setting) + std::string(suffix);
  if (!Browser::OpenURL(address)) ShowCantOpen(gc, address);
}

template <const SiblingApp& App>
void VisitSiblingApp(GUIControl& gc) {
  const RuntimePlatform platform = Environment::Current().platform();
  for (const StoreOfPlatform& store : kStores)
    if (store.platform == platform) OpenPage(gc, App.*store.page);
}

// The project page's wallpaper section, in German for German and in English otherwise.
void NextUpdateInfo(GUIControl& gc) {
  const ApplicationData* ado = RequiredState(gc);
  if (!ado) return;
  OpenPage(gc, ado->SelectedLanguage == "DE" ? "ProjectPageDe" : "ProjectPageEn", "#Wallpaper");
}

void ReadManual(GUIControl& gc) {
  const ApplicationData* ado = RequiredState(gc);
  if (!ado) return;
  const std::string& code = ado->SelectedLanguage;
  if (std::find(kManualLanguages.begin(), kManualLanguages.end(), code) == kManualLanguages.end())
    return;
  OpenPage(gc, std::string(kManualPagePrefix) + code);
}

void ShowProjectPage(GUIControl& gc) {
  const ApplicationData* ado = RequiredState(gc);
  if (!ado) return;
  OpenPage(gc, ado->language == kGermanIndex ? "ProjectPageDe" : "ProjectPageEn");
}

void ShowPrivacyPolicy(GUIControl& gc) {
  const ApplicationData* ado = RequiredState(gc);
  if (!ado) return;
  OpenPage(gc, ado->language == kGermanIndex ? "PrivacyPolicyDe" : "PrivacyPolicyEn");
}

constexpr CommandEntry kExternalPageCommands[] = {
    // The hint panels open by themselves; only the event is the dispatcher's.
    {"OpenAppHintPanelVandrel", nullptr, "OpenAppHintPanelVandrel"},
    {"OpenAppHintPanelOstrik", nullptr, "OpenAppHintPanelOstrik"},
    {"VisitVandrel", &VisitSiblingApp<kVandrel>, "VisitVandrel"},
    {"VisitOstrik", &VisitSiblingApp<kOstrik>, "VisitOstrik"},
    {"NextUpdateInfo", &NextUpdateInfo},
    {"ReadManual", &ReadManual},
    {"ShowProjectPage", &ShowProjectPage},
    {"ShowPrivacyPolicy", &ShowPrivacyPolicy, "ShowPrivacyPolicy"},
};

}  // namespace

void AddExternalPageCommands(CommandTable& table) {
  table.Add(CommandSection::ExternalPages, kExternalPageCommands);
}

void GUIControl::FollowOpenedPages() {
  Browser* browser = Browser::Current();
  if (!browser) return;
  browser->Poll();
  while (const std::optional<std::string> address = browser->TakeUnopened())
    ShowCantOpen(*this, *address);
}

}  // namespace kst
