// Entering the globe view from the main menu, the map-style toggles and the switch of the menu
// camera rotator.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "core/ApplicationData.h"
#include "globe/CamRotatorScript.h"
#include "globe/GlobeGeometry.h"
#include "globe/RotatingCamera.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

struct GlobeEntry {
  std::string_view command;
  std::string_view baseLibrary;
};

constexpr std::array kGlobeEntries{
    GlobeEntry{"EnterGlobe2K", "MatLibrary_2K"},
    GlobeEntry{"EnterGlobe4K", "MatLibrary_4K"},
    GlobeEntry{"EnterGlobe8K", "MatLibrary_8K"},
};

// The toggles of the map-style chooser: the styles, and the base resolutions (by
// BaseResolution: 2K, 4K, 8K).
struct ChooserToggle {
  std::string_view node;
  std::string_view target;  // what ChangeGlobeTexture is given
  int resolution;           // -1 for a style
};

constexpr std::array kChooserToggles{
    ChooserToggle{"ToggleSurface", "Surface", -1},
    ChooserToggle{"ToggleBorders", "Borders", -1},
    ChooserToggle{"ToggleWaterless", "Waterless", -1},
    ChooserToggle{"ToggleASTER", "Aster", -1},
    ChooserToggle{"Toggle2K", "MatLibrary_2K", 0},
    ChooserToggle{"Toggle4K", "MatLibrary_4K", 1},
    ChooserToggle{"Toggle8K", "MatLibrary_8K", 2},
};

const ChooserToggle* ChooserToggleNamed(std::string_view name) {
  for (const ChooserToggle& c : kChooserToggles)
    if (c.node == name) return &c;
  return nullptr;
}

// The toggle in the chooser panel: styles in the group "MapStyles", resolutions in
// "MapResolutions".
Toggle* ToggleOf(const Node* panel, const ChooserToggle& c) {
  const std::string path =
      std::string(c.resolution < 0 ? "MapStyles/" : "MapResolutions/") + std::string(c.node);
  const Node* node = panel ? panel->FindChild(path) : nullptr;
  return node ? node->GetComponent<Toggle>() : nullptr;
}

}  // namespace

void GUIControl::EnterGlobeScene(std::string_view GlobeTextureName) {
  const GlobeEntry* entry = nullptr;
  for (const GlobeEntry& e : kGlobeEntries)
    if (e.command == GlobeTextureName) entry = &e;
  KST_ASSERT(entry, "EnterGlobeScene: " + std::string(GlobeTextureName) +
                        " is not EnterGlobe2K, EnterGlobe4K or EnterGlobe8K");

  if (ADO) ADO->m_SceneName = std::string(GlobeTextureName);
  // Entering applies the base library alone.
  styleAfterResolution_.clear();
  ShowViewBar();
  SetShown(UISymbolGoogleMaps, false);
  // The whole globe shows when the view opens, on a portrait screen too.
  if (RotatingCamera* orbit = ADO ? ADO->GlobalCamera.get() : nullptr)
    orbit->FitSphereInView(GlobeGeometry::kFramedRadius);

  ApplyGlobeLayerOptions();

  if (ADO) ADO->ChangeGlobeTexture(std::string(entry->baseLibrary));
}

void GUIControl::ChangedMapSelectionToggle(Toggle& t) {
  if (!t.isOn() || !ADO) return;
  const ChooserToggle* chosen = ChooserToggleNamed(t.node()->name());
  if (!chosen) return;
  if (chosen->resolution >= 0) {
    styleAfterResolution_.clear();
    for (const ChooserToggle& c : kChooserToggles) {
      const Toggle* style =
          c.resolution < 0 ? ToggleOf(UI_PanelGlobeMapSelection.get(), c) : nullptr;
      if (style && style->isOn() && c.target != "Surface") styleAfterResolution_ = c.target;
    }
  }
  ADO->ChangeGlobeTexture(std::string(chosen->target));
}

void GUIControl::ShowAppliedGlobeStyle(std::string_view style) {
  if (style == "Surface" && !styleAfterResolution_.empty() && ADO) {
    ADO->ChangeGlobeTexture(std::exchange(styleAfterResolution_, {}));
    return;
  }
  if (!UI_PanelGlobeMapSelection || !ADO) return;
  const int resolution = static_cast<int>(ADO->BaseResolution);
  for (const ChooserToggle& c : kChooserToggles)
    if (Toggle* toggle = ToggleOf(UI_PanelGlobeMapSelection.get(), c))
      toggle->SetIsOnWithoutNotify(c.resolution < 0 ? c.target == style
                                                    : c.resolution == resolution);
}

void GUIControl::ApplyGlobeLayerOptions() {
  if (GlobeGlow && OptionsToggleAir) GlobeGlow->SetActive(OptionsToggleAir->isOn());
  if (GlobeLights && OptionsToggleLights) {
    if (auto* renderer = GlobeLights->GetComponent<MeshRenderer>())
      renderer->SetEnabled(OptionsToggleLights->isOn());
  }
  SetShown(DisasterMarkerObject, GlobeDisasters);
  SetShown(TileLoaderMarkerObject, GlobeTileLoader);
}

void GUIControl::ShowViewBar() {
  SetShown(UI_SymbolVandrel, false);
  SetShown(UI_SymbolOstrik, false);
  SetShown(UI_SymbolKestraneNextUpdate, false);
  SetMenuCameraRotation(false);
  SetShown(UI_MainMenu, false);
  SetShown(UI_InGameMenu, true);
  // The markers come up as the view's camera sees them, without waiting for a tap.
  if (ADO) ADO->RequestMarkerRefresh();
}

void GUIControl::SetMenuCameraRotation(bool menu) {
  if (!UI_CamRotator) return;
  if (auto* rotator = UI_CamRotator->GetComponent<CamRotatorScript>()) rotator->RotateMode = menu;
  // The orbit camera on the rig's first child takes the user's input exactly outside the menu.
  if (UI_CamRotator->childCount() == 0) return;
  if (auto* orbit = UI_CamRotator->child(0)->GetComponent<RotatingCamera>())
    orbit->m_CameraControl = !menu;
}

}  // namespace kst
