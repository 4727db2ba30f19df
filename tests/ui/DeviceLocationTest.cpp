// "DataLocateDevice" on the real main scene: the desktop's fallback position, and the branches of
// a device's location service (played by a scripted service).
#include <gtest/gtest.h>

#include <algorithm>

#include "DispatcherScene.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/device/FakeLocationService.h"
#include "platform/ui/InputField.h"
#include "support/CaseName.h"
#include "ui/DeviceLocation.h"

namespace kst::test {
namespace {

using Status = LocationService::Status;

class DeviceLocationScene : public DispatcherScene {
 protected:
  DeviceLocationScene() { LocationService::SetCurrent(&service); }
  ~DeviceLocationScene() override { LocationService::SetCurrent(nullptr); }

  void StartOn(RuntimePlatform platform) {
    scene.environment().SetPlatform(platform);
    Start();
    lat().SetText("1.5");
    lon().SetText("2.5");
    Log::Clear();
  }
  InputField& lat() const { return *gc().InputPositionLat; }
  InputField& lon() const { return *gc().InputPositionLon; }
  // Frames as long as the clock takes them (a third of a second), for longer than the task's
  // longest wait.
  void WaitOutTheTask() {
    for (int i = 0; i < 3 * (DeviceLocation::kWaitBudget + 5); ++i) scene.engine().Step(1.0f / 3);
  }
  bool Logged(std::string_view line) const {
    const auto& lines = Log::Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  FakeLocationService service;
};

TEST_F(DeviceLocationScene, TheDesktopFillsInTheFallbackPositionAtOnce) {
  StartOn(RuntimePlatform::Linux);
  Send("DataLocateDevice");
  const std::string fallback = BuildSettings::Global().GetString("FallbackDevicePosition");
  EXPECT_EQ(lat().text() + "," + lon().text(), fallback);
  EXPECT_EQ(service.starts, 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

struct ServiceCase {
  const char* name;
  bool enabledByUser;
  int initializingReads;
  Status outcome;
  const char* line;  // the log line the task ends with, or none
  bool filled;       // the fields hold the fix afterwards
  int starts;
  int stops;
};

class DeviceService : public DeviceLocationScene,
                      public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(DeviceService, EndsAsTheServiceAnswers) {
  const ServiceCase& c = GetParam();
  service.enabledByUser = c.enabledByUser;
  service.initializingReads = c.initializingReads;
  service.outcome = c.outcome;
  service.fix = {35.6895, 139.6917, 40, 65, 1767225600};
  StartOn(RuntimePlatform::Android);
  Send("DataLocateDevice");
  WaitOutTheTask();
  EXPECT_EQ(service.starts, c.starts);
  EXPECT_EQ(service.stops, c.stops);
  if (c.starts) {
    EXPECT_EQ(service.lastDesiredAccuracy, DeviceLocation::kDesiredAccuracy);
  }
  if (c.line) {
    EXPECT_TRUE(Logged(c.line)) << c.line;
  }
  for (const char* other : {"Timed out", "Unable to determine device location"}) {
    if (!c.line || std::string_view(c.line) != other) {
      EXPECT_FALSE(Logged(other)) << other;
    }
  }
  EXPECT_EQ(lat().text(), c.filled ? "35.6895" : "1.5");
  EXPECT_EQ(lon().text(), c.filled ? "139.6917" : "2.5");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Branches, DeviceService,
    ::testing::Values(
        ServiceCase{"DisabledByTheUser", false, 0, Status::Running, nullptr, false, 0, 0},
        ServiceCase{"FixAtOnce", true, 0, Status::Running,
                    "Location: 35.6895 139.6917 40 65 1767225600", true, 1, 1},
        // Initializing for 19 reads: the 20th read, with one wait left, finds the fix.
        ServiceCase{"FixAtTheLastWait", true, 19, Status::Running,
                    "Location: 35.6895 139.6917 40 65 1767225600", true, 1, 1},
        // Still initializing after 20 waits: timed out, the service left running.
        ServiceCase{"TimedOutAfterTwentyWaits", true, 20, Status::Running, "Timed out", false, 1,
                    0},
        ServiceCase{"NeverAFix", true, -1, Status::Running, "Timed out", false, 1, 0},
        ServiceCase{"Failed", true, 3, Status::Failed, "Unable to determine device location", false,
                    1, 0}),
    CaseName());

TEST_F(DeviceLocationScene, AnIPhoneAsksTheServiceToo) {
  service.fix = {-33.8688, 151.2093, 58, 10, 1767225600};
  StartOn(RuntimePlatform::IPhone);
  Send("DataLocateDevice");
  WaitOutTheTask();
  EXPECT_EQ(lat().text(), "-33.8688");
  EXPECT_EQ(lon().text(), "151.2093");
}

}  // namespace
}  // namespace kst::test
