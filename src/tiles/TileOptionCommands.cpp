#include "tiles/TileOptionCommands.h"

#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/render/Light.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/text/NumberFormatter.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tiles/TileManager.h"
#include "ui/CommandTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The values of each slider's whole steps.
constexpr float kHeightFactors[] = {1, 2, 4, 10, 20, 50};
constexpr float kBumpStrengths[] = {1, 2, 4};
constexpr float kGlossStrengths[] = {0.5f, 1, 2};
constexpr float kGlossPoints[] = {0.1f, 0.228f, 0.75f};
// The light's elevation over the tiles, flat or curved.
constexpr float kLightElevation = 45;

// The slider's whole step when it names one of `steps`.
std::optional<size_t> StepOf(const Ref<Slider>& slider, std::span<const float> steps) {
  if (!slider) return std::nullopt;
  const float value = slider->value();
  if (value < 0 || value != std::floor(value) || value >= static_cast<float>(steps.size()))
    return std::nullopt;
  return static_cast<size_t>(value);
}

void SetLabel(const Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

std::string Times(float value) {
  return NumberFormatter::Shortest(value) + "x";
}

// Any tile manager of the loaded scenes (the material options need no region to be taken over).
TileManager* AnyTileManager() {
  return Engine::Get().FindObjectOfType<TileManager>();
}

void TileChangeHeight(GUIControl& gc) {
  TileManager* manager = gc.applicationData() ? gc.applicationData()->tileManager.get() : nullptr;
  const auto step = StepOf(gc.OptionsSliderTileHightMulti, kHeightFactors);
  if (!manager || !step) return;
  manager->HightScale = kHeightFactors[*step];
  SetLabel(gc.OptionsSliderTileHightMultiText,
           gc.applicationData()->Loka("OPTIONS_TILES_HEIGHTMULTI", Times(manager->HightScale)));
  gc.applicationData()->UpdateCurved3DTiles();
}

void TileChangeBump(GUIControl& gc) {
  TileManager* manager = AnyTileManager();
  const auto step = StepOf(gc.OptionsSliderTileBumpMulti, kBumpStrengths);
  if (!manager || !step || !gc.applicationData()) return;
  manager->_BumpStrength = kBumpStrengths[*step];
  SetLabel(gc.OptionsSliderTileBumpMultiText,
           gc.applicationData()->Loka("OPTIONS_TILES_BUMPMULTI", Times(manager->_BumpStrength)));
  manager->MatValuesChanged = true;
}

void TileChangeGlossyStrength(GUIControl& gc) {
  TileManager* manager = AnyTileManager();
  const auto step = StepOf(gc.OptionsSliderTileGlossMulti, kGlossStrengths);
  if (!manager || !step) return;
  manager->_Glossiness = kGlossStrengths[*step];
  manager->MatValuesChanged = true;
  // On one line, in the interface's language, like the other sliders' labels (a second line
  // did not fit the label, so the value never showed). The strength applies without a label.
  if (const ApplicationData* data = gc.applicationData())
    SetLabel(gc.OptionsSliderTileGlossMultiText,
             data->Loka("OPTIONS_TILES_GLOSSMULTI", Times(manager->_Glossiness)));
}

void TileChangeGlossiness(GUIControl& gc) {
  TileManager* manager = AnyTileManager();
  const auto step = StepOf(gc.OptionsSliderTileGlossiness, kGlossPoints);
  if (!manager || !step || !gc.applicationData()) return;
  manager->_Shininess = kGlossPoints[*step];
  const std::string point = "OPTIONS_TILES_GLOSSYPOINT" + std::to_string(*step);
  SetLabel(
      gc.OptionsSliderTileGlossinessText,
      gc.applicationData()->Loka("OPTIONS_TILES_GLOSSYPOINT", gc.applicationData()->Loka(point)));
  manager->MatValuesChanged = true;
}

// The region's own light: the active scene's first, else the first of all loaded scenes.
Light* RegionLight() {
  Engine& engine = Engine::Get();
  for (const auto& root : engine.activeScene().roots())
    if (Light* light = root->GetComponentInChildren<Light>()) return light;
  return engine.FindObjectOfType<Light>();
}

// The turn that carries the flat tiles' frame (x west, y up, z south) onto the ground's frame at
// a point of the globe: up away from the centre, north toward the pole (+y).
Quat GroundFrame(const Vec3& point) {
  const Vec3 up = SafeNormalize(point);
  Vec3 north = Vec3(0, 1, 0) - up * up.y;
  if (glm::length(north) < 1e-4f) north = Vec3(0, 0, -1);  // at a pole: any way along the ground
  north = glm::normalize(north);
  const Vec3 east = glm::cross(up, north);
  return glm::quat_cast(glm::mat3(-east, up, -north));
}

// The region's light at its elevation from the slider's direction. Over the curved view it
// stands so over the ground at the point the sphere camera turns about, as over the flat tiles:
// a light fixed in the world would graze a region far from the equator or come from below it.
void TileChangeLight(GUIControl& gc) {
  Light* light = RegionLight();
  TileManager* manager = gc.applicationData() ? gc.applicationData()->tileManager.get() : nullptr;
  if (!light || !manager || !gc.OptionsSliderTileLightDir) return;
  const float yaw = gc.OptionsSliderTileLightDir->value();
  const Quat overFlatTiles = EulerToQuat(kLightElevation, yaw, 0);
  if (manager->ShowSphere3DModels && manager->camSphere) {
    // The point the camera turns about is its target's place (the camera takes it over in its
    // next frame).
    const RotatingCamera& sphere = *manager->camSphere;
    const Vec3 point = sphere.CameraTargetPointTransform
                           ? sphere.CameraTargetPointTransform->position()
                           : sphere.RotationPoint;
    light->node()->SetRotation(GroundFrame(point) * overFlatTiles);
  } else {
    light->node()->SetLocalRotation(overFlatTiles);
  }
  SetLabel(
      gc.OptionsSliderTileLightDirText,
      gc.applicationData()->Loka("OPTIONS_TILES_LIGHTDIR", NumberFormatter::Shortest(yaw) + "°"));
}

// The one-finger controls belong to the region views: in the main menu (where reading the
// settings file sets the toggle) the switch neither shows them nor writes the file, and in the
// globe view (entered before the settings file was read) it does not show them either, where
// their "move" would keep the globe from turning.
void SteeringAlternativeTiles(GUIControl& gc) {
  if (!gc.UI_InGameMenu || !gc.UI_InGameMenu->activeInHierarchy()) return;
  const bool on = gc.OptionsToggleOneFingerControl && gc.OptionsToggleOneFingerControl->isOn();
  const bool region = gc.applicationData() && gc.applicationData()->tileManager;
  if (gc.PanelOneFingerControl) gc.PanelOneFingerControl->SetActive(on && region);
  if (gc.CanvasInGameMenu && gc.CanvasInGameMenu->activeInHierarchy() && gc.applicationData())
    gc.applicationData()->WriteSettingsFile();
}

// "DisasterToggleTiles" and "TopographyToggleTiles" have no action of their own: the settings
// file keeps the first toggle, the markers read the second every frame.
constexpr CommandEntry kCommands[] = {
    {"TileChangeHeight", &TileChangeHeight},
    {"TileChangeBump", &TileChangeBump},
    {"TileChangeGlossyStrength", &TileChangeGlossyStrength},
    {"TileChangeGlossiness", &TileChangeGlossiness},
    {"TileChangeLight", &TileChangeLight},
    {"SteeringAlternativeTiles", &SteeringAlternativeTiles},
    {"DisasterToggleTiles"},
    {"TopographyToggleTiles"},
};

}  // namespace

void AddTileOptionCommands(CommandTable& table) {
  table.Add(CommandSection::TileOptions, kCommands);
}

}  // namespace kst
