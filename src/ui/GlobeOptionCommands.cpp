#include "ui/GlobeOptionCommands.h"

#include <array>

#include "platform/render/MeshRenderer.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"
#include "ui/CommandTable.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The sun's tilt (degrees about x) for each choice of the season drop-down: the northern summer,
// the equinoxes, the northern winter. The sun always faces the globe from behind (180 about y).
constexpr std::array<float, 3> kSeasonTilt = {23.4f, 0.0f, -23.4f};
constexpr float kSunYaw = 180;

// The scene nodes below may be absent (a view without clouds, no disaster markers yet): their
// steps are skipped then.
void AirToggle(GUIControl& gc) {
  if (!gc.GlobeGlow) return;
  if (const Toggle* air = Required(gc.OptionsToggleAir, "OptionsToggleAir"))
    gc.GlobeGlow->SetActive(air->isOn());
}

void LightToggle(GUIControl& gc) {
  if (!gc.GlobeLights) return;
  const Toggle* lights = Required(gc.OptionsToggleLights, "OptionsToggleLights");
  auto* renderer = gc.GlobeLights->GetComponent<MeshRenderer>();
  if (!renderer) ReportUnassigned("MeshRenderer on GlobeLights");
  if (lights && renderer) renderer->SetEnabled(lights->isOn());
}

void RotateToggle(GUIControl& gc) {
  if (const Toggle* rotate = Required(gc.OptionsToggleRotate, "OptionsToggleRotate"))
    gc.GlobeRotation = rotate->isOn();
}

// Rebuilding the marker list follows as the markers' entry of the same command (Markers section).
void DisasterToggle(GUIControl& gc) {
  const Toggle* disasters = Required(gc.OptionsToggleDisasters, "OptionsToggleDisasters");
  if (!disasters) return;
  gc.GlobeDisasters = disasters->isOn();
  if (gc.DisasterMarkerObject) gc.DisasterMarkerObject->SetActive(gc.GlobeDisasters);
}

void TileToggle(GUIControl& gc) {
  const Toggle* tiles = Required(gc.OptionsToggleTiles, "OptionsToggleTiles");
  if (!tiles) return;
  gc.GlobeTileLoader = tiles->isOn();
  if (gc.TileLoaderMarkerObject) gc.TileLoaderMarkerObject->SetActive(gc.GlobeTileLoader);
}

// While the globe view runs, the sun's per-frame update sets its angles again.
void SeasonChange(GUIControl& gc) {
  const Dropdown* season = Required(gc.SeasonTime, "SeasonTime");
  if (!season || !gc.SunLight) return;
  const int choice = season->value();
  if (choice < 0 || choice >= static_cast<int>(kSeasonTilt.size())) return;
  gc.SunLight->SetLocalEulerAngles({kSeasonTilt[choice], kSunYaw, 0});
}

constexpr CommandEntry kGlobeOptionCommands[] = {
    {"AirToggle", &AirToggle},       {"LightToggle", &LightToggle},
    {"RotateToggle", &RotateToggle}, {"DisasterToggle", &DisasterToggle},
    {"TileToggle", &TileToggle},     {"SeasonChange", &SeasonChange},
};

}  // namespace

void AddGlobeOptionCommands(CommandTable& table) {
  table.Add(CommandSection::GlobeOptions, kGlobeOptionCommands);
}

}  // namespace kst
