#pragma once

#include "platform/device/LocationService.h"

namespace kst {

// A location service that plays a script, for tests: once started it reports Initializing for
// the first `initializingReads` status reads and then `outcome` (Running with `fix`, or Failed);
// a negative count never gets past Initializing. It counts its starts and stops.
class FakeLocationService final : public LocationService {
 public:
  bool enabledByUser = true;
  int initializingReads = 0;
  Status outcome = Status::Running;
  LocationInfo fix;
  float lastDesiredAccuracy = 0;
  int starts = 0;
  int stops = 0;

  bool isEnabledByUser() const override { return enabledByUser; }
  void Start(float desiredAccuracyInMeters) override {
    ++starts;
    lastDesiredAccuracy = desiredAccuracyInMeters;
    reads_ = 0;
    started_ = true;
  }
  void Stop() override {
    ++stops;
    started_ = false;
  }
  Status status() const override {
    if (!started_) return Status::Stopped;
    if (initializingReads < 0 || reads_++ < initializingReads) return Status::Initializing;
    return outcome;
  }
  LocationInfo lastData() const override { return fix; }

 private:
  mutable int reads_ = 0;
  bool started_ = false;
};

}  // namespace kst
