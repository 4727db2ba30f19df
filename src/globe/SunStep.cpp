// The sun step of the interface controller's per-frame routine: Greenwich time from the sun's
// rotation, the date and its declination, the speed and time-zone options, the time display and
// the turning star background.
#include <optional>
#include <string>

#include "core/ApplicationData.h"
#include "globe/SunClock.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

bool Shown(const RefBase& widget) {
  auto* component = dynamic_cast<Component*>(widget.object());
  return component && component->node()->activeInHierarchy();
}

void SetText(const Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

}  // namespace

void GUIControl::SunStep() {
  // The sun rests while the main menu is shown or there is no globe.
  if (!Globe || Shown(UI_PanelMainMenu)) {
    SetShown(TimeDisplay, false);
    return;
  }
  SetShown(TimeDisplay, true);

  // Labels are written through the text lookup of the application state.
  const auto label = [this](const Ref<Text>& target, const std::string& id,
                            const std::string& value) {
    if (ADO) SetText(target, ADO->Loka(id, value));
  };
  std::optional<DateTime> london = SunClock::LondonInstant(SunRotatonDegrees);
  if (SunLight && !london && !sunBeforeCalendarReported_) {
    Log::Error("SunStep: SunRotatonDegrees " + std::to_string(SunRotatonDegrees) +
               " lies before the calendar's start; the time stands still");
    sunBeforeCalendarReported_ = true;
  }
  if (SunLight && london) {
    LondonTime = london->Format("HH:mm");

    const float dateValue = OptionsSliderDate ? OptionsSliderDate->value() : 0.0f;
    YearProgress = dateValue / 365.0f;
    const std::string date =
        SunClock::DateOfSlider(dateValue).value_or(DateTime()).Format("MMMM dd");
    label(OptionsSliderDateText, "OPTIONS_DATE", date);

    SunEkliptikDegrees = SunClock::Declination(YearProgress);
    SunRotatonDegrees = SunClock::Turn(SunRotatonDegrees, speed, Engine::Get().deltaTime());
    const Vec3 angles = SunLight->localEulerAngles();
    SunLight->SetLocalEulerAngles(Vec3(SunEkliptikDegrees, SunRotatonDegrees, angles.z));

    // The new speed is in force from the next frame on.
    if (OptionsSliderSunRotationSpeed) {
      if (const auto* step = SunClock::FindSpeedStep(OptionsSliderSunRotationSpeed->value())) {
        speed = step->speed;
        if (ADO)
          label(OptionsSliderSunRotationSpeedText, "OPTIONS_SUNROTATIONSPEED",
                ADO->Loka(step->labelId));
      }
    }

    const float zoneValue = OptionsSliderTimeZone ? OptionsSliderTimeZone->value() : 11.0f;
    if (auto zone = SunClock::TimeZoneName(zoneValue))
      label(OptionsSliderTimeZoneText, "OPTIONS_TIMEZONE", *zone);
    // The date stays that of Greenwich when the local time passes midnight.
    const DateTime local = SunClock::LocalInstant(*london, SunClock::TimeZoneOffset(zoneValue));
    SetText(TimeDisplay, date + " " + local.Format("HH:mm"));
  }

  if (Skybox) Skybox->SetFloat("_Rotation", 360 - SunRotatonDegrees);
}

}  // namespace kst
