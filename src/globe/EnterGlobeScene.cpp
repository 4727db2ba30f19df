// Entering the globe view from the main menu, the map-style toggles and the switch of the menu
// camera rotator.
#include <array>
#include <string_view>

#include "core/ApplicationData.h"
#include "globe/CamRotatorScript.h"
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

struct StyleToggle {
  std::string_view node;
  std::string_view style;
};

constexpr std::array kStyleToggles{
    StyleToggle{"ToggleSurface", "Surface"},
    StyleToggle{"ToggleBorders", "Borders"},
    StyleToggle{"ToggleWaterless", "Waterless"},
    StyleToggle{"ToggleASTER", "Aster"},
};

}  // namespace

void GUIControl::EnterGlobeScene(std::string_view GlobeTextureName) {
  const GlobeEntry* entry = nullptr;
  for (const GlobeEntry& e : kGlobeEntries)
    if (e.command == GlobeTextureName) entry = &e;
  KST_ASSERT(entry, "EnterGlobeScene: " + std::string(GlobeTextureName) +
                        " is not EnterGlobe2K, EnterGlobe4K or EnterGlobe8K");

  if (ADO) ADO->m_SceneName = std::string(GlobeTextureName);
  ShowViewBar();
  SetShown(UISymbolGoogleMaps, false);

  ApplyGlobeLayerOptions();

  if (ADO) ADO->ChangeGlobeTexture(std::string(entry->baseLibrary));
}

void GUIControl::ChangedMapSelectionToggle(Toggle& t) {
  if (!t.isOn() || !ADO) return;
  const std::string& name = t.node()->name();
  for (const StyleToggle& s : kStyleToggles) {
    if (s.node == name) {
      ADO->ChangeGlobeTexture(std::string(s.style));
      return;
    }
  }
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
