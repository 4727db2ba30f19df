/*
 * Finds a position for the two input fields, either from a build setting or from the platform's
 * location service. LocateDevice is a coroutine: it picks the source, polls the service between
 * one-second pauses and ends early on refusal, timeout or failure. Both sources write through
 * FillFields, and the early ends leave the fields as they were.
 */
#include "ui/DeviceLocation.h"

#include <string>

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/device/LocationService.h"
#include "platform/env/Environment.h"
#include "platform/text/NumberFormatter.h"
#include "platform/ui/InputField.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"
#include "ui/TypedPosition.h"

namespace kst {
namespace {

bool HasLocationService(RuntimePlatform platform) {
  return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhone;
}

// The fields are looked up separately, so one that the layout lacks is reported and the other
// still gets its text.
void FillFields(GUIControl& gc, const std::string& latitude, const std::string& longitude) {
  if (InputField* lat = Required(gc.InputPositionLat, "InputPositionLat")) lat->SetText(latitude);
  if (InputField* lon = Required(gc.InputPositionLon, "InputPositionLon")) lon->SetText(longitude);
}

// "latitude,longitude" of the build setting; a value that is no such pair leaves the fields.
void FillFallback(GUIControl& gc) {
  const std::string value = BuildSettings::Global().GetString("FallbackDevicePosition");
  const size_t comma = value.find(',');
  // Without a comma both halves stay empty, so the single test below covers that case too.
  // "47.5,8.25" is cut at index 4 into "47.5" and "8.25".
  const auto lat = comma == std::string::npos ? std::nullopt
                                              : TypedPosition::ParseDegrees(value.substr(0, comma));
  const auto lon = comma == std::string::npos
                       ? std::nullopt
                       : TypedPosition::ParseDegrees(value.substr(comma + 1));
  if (!lat || !lon) {
    Log::Error("FallbackDevicePosition is no \"latitude,longitude\" pair: " + value);
    return;
  }
  // Parsing only validates; the fields get the setting's own text, not reformatted numbers.
  FillFields(gc, value.substr(0, comma), value.substr(comma + 1));
}

}  // namespace

// The task holds `gc` by reference across its pauses, so the controller must outlive it.
Task DeviceLocation::LocateDevice(GUIControl& gc) {
  LocationService* service = LocationService::Current();
  if (!HasLocationService(Environment::Current().platform()) || !service) {
    FillFallback(gc);
    co_return;
  }
  // A user who has switched location off gets no fallback position.
  if (!service->isEnabledByUser()) co_return;
  service->Start(kDesiredAccuracy);
  int budget = kWaitBudget;
  // The status is read before the first pause, so a service that is already past initializing
  // costs no wait.
  while (service->status() == LocationService::Status::Initializing && budget > 0) {
    co_await Seconds{1};
    --budget;
  }
  if (budget <= 0) {
    Log::Info("Timed out");
    co_return;
  }
  if (service->status() == LocationService::Status::Failed) {
    Log::Info("Unable to determine device location");
    co_return;
  }
  // Copied before Stop, so the log line and the fields show the same reading.
  const LocationService::LocationInfo fix = service->lastData();
  Log::Info("Location: " + NumberFormatter::Shortest(fix.latitude) + " " +
            NumberFormatter::Shortest(fix.longitude) + " " +
            NumberFormatter::Shortest(fix.altitude) + " " +
            NumberFormatter::Shortest(fix.horizontalAccuracy) + " " +
            NumberFormatter::Shortest(fix.timestamp));
  FillFields(gc, NumberFormatter::Shortest(fix.latitude), NumberFormatter::Shortest(fix.longitude));
  service->Stop();
}

}  // namespace kst
