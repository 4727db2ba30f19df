// The region markers on the globe: one per line of the tile-map catalogue, each opening the region
// panel with the region's name and picture, from which the region loads.
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "markers/BoundedFetch.h"
#include "markers/GPSMarker.h"
#include "markers/TileMapCatalogue.h"
#include "platform/bundle/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/task/Task.h"
#include "platform/text/NumberParser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr const char* kGroupName = "MarkerGroupTiles";
constexpr const char* kNodePrefix = "GPSMarker_TileLoader_";
constexpr int kMarkerLayer = 5;
// The group is turned so that its markers line up with the globe's meshes.
constexpr float kGroupYaw = -88.75f;
constexpr Vec4 kIconColour{1, 1, 1, 0.5f};
// The catalogue is a few kilobytes; anything far larger is no catalogue.
constexpr size_t kMaxCatalogueBytes = 1 << 20;
constexpr double kCatalogueTimeoutSeconds = 30;
// Pictures of the region panel: small JPEG files, one per catalogue picture index.
constexpr size_t kPictureCount = 110;
constexpr size_t kMaxPictureBytes = 1 << 20;

// The region pictures from the streaming-assets folder; a missing or unreadable one leaves its
// slot empty (the panel then shows no picture).
std::vector<std::shared_ptr<Texture>> LoadTileImages() {
  std::vector<std::shared_ptr<Texture>> pictures(kPictureCount);
  const std::string folder = Environment::Current().streamingAssetsPath() + "/TileImages/";
  for (size_t i = 0; i < kPictureCount; ++i) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(folder + std::to_string(i) + ".jpg", bytes, error, kMaxPictureBytes))
      continue;
    auto picture = std::make_shared<Texture>();
    if (picture->LoadImage(std::move(bytes))) pictures[i] = std::move(picture);
  }
  return pictures;
}

}  // namespace

Task ApplicationData::LoadMarker(std::string address) {
  if (gc && gc->TileImages.empty()) gc->TileImages = LoadTileImages();
  BoundedFetch fetch(address, kCatalogueTimeoutSeconds, kMaxCatalogueBytes);
  co_await fetch.Run();
  if (!fetch.Ok()) {
    Log::Info("Tile map catalogue not read: " + fetch.error());
  } else {
    const std::string text(fetch.body().begin(), fetch.body().end());
    const std::vector<std::string_view> lines = TileMapCatalogue::Lines(text);
    // The marker lists are rebuilt once per frame's part, not once per line.
    BeginMarkerListBatch();
    for (size_t i = 1; i < lines.size(); ++i) {
      // The next part waits for the next frame: at most 20 lines in one frame.
      if (TileMapCatalogue::WaitsBefore(i)) {
        EndMarkerListBatch();
        co_await NextFrame{};
        BeginMarkerListBatch();
      }
      const std::vector<std::string_view> fields = TileMapCatalogue::Fields(lines[i]);
      if (fields.size() >= 5 && gc && gc->Globe) gc->CreateTileLoaderData(fields);
    }
  }
  // The group the lines made (none when no line made a marker).
  MarkerParent = gc ? gc->MarkerParent.get() : nullptr;
  if (MarkerParent) {
    MarkerParent->SetEulerAngles(Vec3(0, kGroupYaw, 0));
    Node* global = Engine::Get().Find("StaticMarkersGlobal");
    if (global && MarkerParent->parent() != global) MarkerParent->SetParent(global, true);
    // The turn moved every region marker: they are refreshed where they now stand (the others
    // stay as their last refresh left them).
    for (GPSMarker* marker : MarkerParent->GetComponentsInChildren<GPSMarker>(true))
      marker->UpdateMarker();
  }
  UpdateMarkerList();
  EndMarkerListBatch();  // the last part's rebuild, with the line above's
  ReadSettingsFile();
  if (MarkerParent) SetLayerRecursively(MarkerParent.get(), kMarkerLayer);
}

void GUIControl::CreateTileLoaderData(const std::vector<std::string_view>& line) {
  std::string why;
  const auto entry = TileMapCatalogue::Parse(line, why);
  if (!entry) {
    Log::Info("Tile map catalogue: line skipped: " + why);
    return;
  }
  ApplicationData* ado = applicationData();
  if (!ado || !ado->MarkerTileLoaderTemplate || !Globe) return;
  Camera* camera = ado->ActiveCamera ? ado->ActiveCamera->GetComponent<Camera>() : nullptr;

  if (!MarkerParent) {
    // Made below the globe's markers at once (with no turn of its own in the world), so that a
    // scene load during the catalogue cannot take it: the same world placement as a new top node.
    MarkerParent = Node::Create(kGroupName, Engine::Get().Find("StaticMarkersGlobal"));
    MarkerParent->SetRotation(Quat(1, 0, 0, 0));
  }
  TileLoaderMarkerObject = MarkerParent;

  Node* node = ado->MarkerTileLoaderTemplate->Instantiate(nullptr);
  node->SetParent(Globe.get(), true);
  auto* marker = node->GetComponent<GPSMarker>();
  if (!marker) {
    Engine::Get().Destroy(node);
    return;
  }
  marker->RotationCamera = camera;
  marker->GPSLON = -entry->lon;
  marker->GPSLAT = entry->lat;
  marker->GPSString.clear();
  marker->ASCIName = entry->AsciName();
  marker->Text_Headline = ado->Loka(marker->ASCIName);
  marker->Text_Content1 = entry->picture;
  marker->Text_Content2 = entry->level;

  if (marker->GPSCanvas) marker->GPSCanvas->node()->SetActive(false);
  node->SetParent(MarkerParent.get(), true);
  marker->SetMarkerText();
  node->SetName(kNodePrefix + entry->key);
  if (marker->GPSCanvas) marker->GPSCanvas->worldCamera = camera;
  // The icon (not the button's clear hit area, which may be the first image) is half-transparent.
  if (Graphic* icon = marker->IconGraphic()) icon->color = kIconColour;
  if (Button* button = node->GetComponentInChildren<Button>(true)) {
    Ref<GPSMarker> tapped = marker;
    Ref<GUIControl> self = this;
    button->onClick.AddListener([tapped, self] {
      if (tapped && self) self->ShowTileInfo(tapped.get());
    });
  }
  ado->UpdateMarkerList();
  ApplicationData::SetLayerRecursively(MarkerParent.get(), kMarkerLayer);
}

void GUIControl::ShowTileInfo(GPSMarker* gpsm) {
  if (!gpsm || !PanelTileLoaderInfo) return;
  if (PanelTileLoaderInfo->activeSelf() && TileLoaderActiveMarker.get() == gpsm) {
    PanelTileLoaderInfo->SetActive(false);
    return;
  }
  TileLoaderActiveMarker = gpsm;
  ApplicationData* ado = applicationData();
  if (TileLoaderText && ado) TileLoaderText->text = ado->Loka(gpsm->ASCIName);
  if (TileLoaderImage) {
    // A picture index outside the pictures (or not a number) opens the panel without one.
    const auto index = TileMapCatalogue::PictureIndex(gpsm->Text_Content1, TileImages.size());
    TileLoaderImage->sprite = index ? TileImages[*index] : nullptr;
  }
  PanelTileLoaderInfo->SetActive(true);
}

std::string GUIControl::ActiveTileLoaderLevel() const {
  return TileLoaderActiveMarker ? TileLoaderActiveMarker->Text_Content2 : std::string();
}

}  // namespace kst
