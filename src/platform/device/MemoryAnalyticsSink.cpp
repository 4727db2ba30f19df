/*
 * Stores events in arrival order while enabled, copying name and dictionary so that the caller's
 * data need not outlive the call.
 */
#include "platform/device/MemoryAnalyticsSink.h"

namespace kst {

void MemoryAnalyticsSink::CustomEvent(std::string_view name, const EventData* data) {
  if (!enabled_) return;
  events_.push_back(
      Event{std::string(name), data ? std::optional<EventData>(*data) : std::nullopt});
}

std::vector<std::string> MemoryAnalyticsSink::names() const {
  std::vector<std::string> out;
  for (const Event& e : events_) out.push_back(e.name);
  return out;
}

}  // namespace kst
