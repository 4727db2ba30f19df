// The user's own markers: typed or pasted marker text, the example, a marker text from an
// address, and clearing them.
#include <string>

#include "core/ApplicationData.h"
#include "localization/LokaID.h"
#include "markers/BoundedFetch.h"
#include "markers/MarkerBatchImport.h"
#include "markers/MarkerBuilder.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr std::string_view kUserGroup = "MarkerGroupUser";
// The user group's world orientation about the vertical axis: it lines the markers up with the
// globe's texture.
constexpr float kUserGroupYaw = -88.75f;

constexpr std::string_view kExampleText =
    "0.0;0.0;TYPE_CITY;Line2;Line3;TYPE_CITY\n"
    "1.0;0.0;TYPE_SIGN;Line2;Line3;TYPE_SIGN\n"
    "0.0;1.0;TYPE_SIGNHIGH;Line2;Line3;TYPE_SIGNHIGH\n"
    "1.0;1.0;TYPE_SIGNSAT;Line2;Line3;TYPE_SIGNSAT\n"
    "0.0;90.0;North Pole;;;TYPE_SIGNSAT\n"
    "0.0;-90.0;South Pole;;;TYPE_SIGNSAT\n"
    "\n\n\n"
    "Also check out the file option to store your data for import.\n";

}  // namespace

std::string_view GUIControl::ExampleMarkerText() {
  return kExampleText;
}

void GUIControl::ShowUserDataStatus(std::string_view id, std::string value) {
  if (!UserDataStatus) return;
  if (auto* loka = UserDataStatus->GetComponent<LokaID>()) {
    loka->StringID = std::string(id);
    loka->var1 = std::move(value);
    loka->SetText();
  } else if (ApplicationData* ado = applicationData()) {
    UserDataStatus->text = ado->Loka(id, value);
  }
}

void GUIControl::CreateUserData() {
  std::string text = GPSDataFromUser ? GPSDataFromUser->text() : std::string();
  text = MarkerTextReader::PlainLineFeeds(text);
  if (GPSDataFromUser) GPSDataFromUser->SetText(text);
  StartTask(ImportUserMarkers(std::move(text)));
}

Task GUIControl::ImportUserMarkers(std::string text) {
  ApplicationData* ado = applicationData();
  if (!ado) {
    Log::Error("GUIControl: no application state; the user markers are not made");
    co_return;
  }
  Engine& engine = Engine::Get();
  if (Node* old = engine.Find(kUserGroup)) engine.DestroyImmediate(old);
  // The group gets its orientation and its place below the globe markers before the markers, so
  // that markers made in later frames show where they belong from their first frame on.
  Node* group = Node::Create(std::string(kUserGroup));
  group->SetRotation(EulerToQuat({0, kUserGroupYaw, 0}));
  if (ado->GlobeBaseMarkers) group->SetParent(ado->GlobeBaseMarkers.get(), true);
  group->SetLayer(MarkerBuilder::kMarkerLayer);

  MarkerBuilder builder(*ado, *this, *group);
  MarkerBatchImport import(std::move(text), MarkerTextReader::Keywords::User, kMaxUserMarkers);
  co_await import.Run(builder);
  if (import.abandoned()) co_return;
  if (import.capped())
    Log::Error("User markers: only the first " + std::to_string(kMaxUserMarkers) +
               " markers are shown; the rest of the text is left out");
  Log::Info("User markers: " + std::to_string(builder.built()) + " markers from " +
            std::to_string(import.linesRead()) + " lines");
  ShowUserDataStatus("OPTIONS_DATA_COUNT", std::to_string(builder.built()));
  ado->UpdateMarkerList();
}

void GUIControl::CreateExampleData() {
  if (GPSDataFromUser) GPSDataFromUser->SetText(std::string(kExampleText));
  CreateUserData();
  if (GPSDataFromUserURL)
    GPSDataFromUserURL->SetText(BuildSettings::Global().GetString("ExampleMarkerUrl"));
}

void GUIControl::CreateUserDataFromURL() {
  StartTask(DownloadUserMarkers(GPSDataFromUserURL ? GPSDataFromUserURL->text() : std::string()));
}

Task GUIControl::DownloadUserMarkers(std::string url) {
  const BuildSettings& settings = BuildSettings::Global();
  BoundedFetch fetch(url, settings.GetFloat("MarkerImportTimeoutSeconds", 30),
                     static_cast<size_t>(settings.GetInt("MarkerImportMaxBytes", 16 << 20)));
  ShowUserDataStatus("OPTIONS_DATA_LOADING");
  co_await fetch.Run();
  if (!fetch.Ok()) {
    // A failed download leaves the markers and the text there are: the user keeps their work.
    Log::Error("User markers: could not load \"" + Utf8::Sanitized(url.substr(0, 300)) +
               "\": " + fetch.error() + "; the markers shown stay");
    ShowUserDataStatus("OPTIONS_DATA_FAILED", fetch.error());
    co_return;
  }
  const std::vector<std::uint8_t>& body = fetch.body();
  const std::string text =
      Utf8::Sanitized(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  if (GPSDataFromUser) GPSDataFromUser->SetText(text);
  CreateUserData();
}

void GUIControl::ClearUserData() {
  if (GPSDataFromUser) GPSDataFromUser->SetText("");
  if (GPSDataFromUserURL) GPSDataFromUserURL->SetText("");
  CreateUserData();
}

}  // namespace kst
