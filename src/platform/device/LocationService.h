#pragma once

namespace kst {

// The device's location service: started with a desired accuracy, it reports a status while it
// looks for a fix, then the last fix. Whether the user allows location at all is a flag of its
// own. One service is current for the process (none on desktops, which have no such service); it
// stays owned by whoever installed it, who resets it before destroying it.
class LocationService {
 public:
  enum class Status { Stopped, Initializing, Running, Failed };
  struct LocationInfo {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    double horizontalAccuracy = 0;
    double timestamp = 0;  // seconds since 1970
  };

  virtual ~LocationService() = default;

  virtual bool isEnabledByUser() const = 0;
  virtual void Start(float desiredAccuracyInMeters) = 0;
  virtual void Stop() = 0;
  virtual Status status() const = 0;
  virtual LocationInfo lastData() const = 0;

  // The installed service, or null when the device has none.
  static LocationService* Current();
  static void SetCurrent(LocationService* service);
};

}  // namespace kst
