// The disaster markers of the feed's marker text, their information panel and its link.
#include <string>

#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "markers/MarkerBatchImport.h"
#include "markers/MarkerBuilder.h"
#include "platform/core/Log.h"
#include "platform/device/Browser.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr std::string_view kDisasterGroup = "MarkerGroupDisaster";
// More items than any real feed holds; the feed reader bounds the items far below it anyway.
constexpr size_t kMaxDisasterMarkers = 20000;

}  // namespace

void GUIControl::CreateDisasterData(std::string DisasterDataString) {
  StartTask(BuildDisasterMarkers(std::move(DisasterDataString)));
}

Task GUIControl::BuildDisasterMarkers(std::string text) {
  ApplicationData* ado = applicationData();
  Engine& engine = Engine::Get();
  Node* markers = engine.Find("StaticMarkersGlobal");
  if (!ado || !markers) {
    Log::Error(
        "GUIControl: no application state or no \"StaticMarkersGlobal\"; the disaster "
        "markers are not made");
    co_return;
  }
  if (DisasterMarkerObject) engine.DestroyImmediate(DisasterMarkerObject.get());
  if (Node* old = engine.Find(kDisasterGroup)) engine.DestroyImmediate(old);
  Node* group = Node::Create(std::string(kDisasterGroup));
  group->SetParent(markers, true);
  // The group takes the orientation of "StaticMarkersGlobal".
  group->SetLocalRotation(Quat(1, 0, 0, 0));
  ApplicationData::SetLayerRecursively(group, MarkerBuilder::kMarkerLayer);
  group->SetActive(GlobeDisasters);
  DisasterMarkerObject = group;

  MarkerBuilder builder(*ado, *this, *group);
  MarkerBatchImport import(MarkerTextReader::PlainLineFeeds(text),
                           MarkerTextReader::Keywords::WithDisaster, kMaxDisasterMarkers);
  co_await import.Run(builder);
  if (import.abandoned()) co_return;
  Log::Info("Disaster feed: " + std::to_string(builder.built()) + " disaster markers");
  ado->UpdateMarkerList();
  group->SetActive(GlobeDisasters);
  group->SetLocalRotation(Quat(1, 0, 0, 0));
}

void GUIControl::ShowDisasterInfo(GPSMarker& gpsm) {
  DisasterActiveMarker = &gpsm;
  ApplicationData* ado = applicationData();
  if (DisasterText && ado)
    DisasterText->text = ado->Loka("INGAME_DISASTER_GDACS") + " <b>" + gpsm.Text_Headline +
                         "</b>\n\n" + gpsm.Text_Content1;
  if (PanelDisasterInfo) PanelDisasterInfo->SetActive(true);
}

void GUIControl::OpenDisasterDetails() {
  // The panel's button is the only way here, so without an open panel there is nothing to open.
  if (GPSMarker* marker = DisasterActiveMarker.get()) Browser::OpenURL(marker->Text_Content2);
}

}  // namespace kst
