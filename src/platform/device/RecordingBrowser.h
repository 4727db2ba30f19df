#pragma once

#include <string>
#include <vector>

#include "platform/device/Browser.h"

namespace kst {

// A browser that only records the addresses it was given (after the address check), for tests.
class RecordingBrowser final : public Browser {
 public:
  const std::vector<std::string>& opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 protected:
  bool Launch(const std::string& address) override {
    opened_.push_back(address);
    return true;
  }

 private:
  std::vector<std::string> opened_;
};

}  // namespace kst
