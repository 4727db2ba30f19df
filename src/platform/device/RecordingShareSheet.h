#pragma once

#include <vector>

#include "platform/device/ShareSheet.h"

namespace kst {

// A share sheet that only records the requests it was given, for tests; it behaves like the
// desktop's (the program shows its own notice) unless told otherwise.
class RecordingShareSheet final : public ShareSheet {
 public:
  bool onlyTheFolder = true;

  bool Share(const Request& request) override {
    requests_.push_back(request);
    return true;
  }
  bool showsOnlyTheFolder() const override { return onlyTheFolder; }
  const std::vector<Request>& requests() const { return requests_; }

 private:
  std::vector<Request> requests_;
};

}  // namespace kst
