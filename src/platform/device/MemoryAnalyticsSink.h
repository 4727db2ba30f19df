#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/AnalyticsSink.h"

namespace kst {

// An analytics sink that keeps the events in memory, for tests.
class MemoryAnalyticsSink final : public AnalyticsSink {
 public:
  struct Event {
    std::string name;
    std::optional<EventData> data;
    bool operator==(const Event&) const = default;
  };

  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void CustomEvent(std::string_view name, const EventData* data) override;

  const std::vector<Event>& events() const { return events_; }
  // The event names in order.
  std::vector<std::string> names() const;
  void Clear() { events_.clear(); }

 private:
  bool enabled_ = true;
  std::vector<Event> events_;
};

}  // namespace kst
