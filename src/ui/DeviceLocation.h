#pragma once

#include "platform/task/Task.h"

namespace kst {

class GUIControl;

// Fills the position panel's two fields with the device's position; it does not move the view.
// Devices without a location service (desktops, the web) get the build setting
// FallbackDevicePosition ("latitude,longitude") at once. Otherwise, when the user allows
// location: the service starts (500 m accuracy) and the task waits for it one second at a time,
// at most 20 times ("Timed out", the service left running), logs a failure ("Unable to determine
// device location"), or logs the fix, writes it into the fields and stops the service.
class DeviceLocation {
 public:
  static constexpr int kWaitBudget = 20;
  static constexpr float kDesiredAccuracy = 500;

  static Task LocateDevice(GUIControl& gc);
};

}  // namespace kst
