#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kst {

// Where usage-analytics events go: a custom event name with an optional dictionary of string keys
// and values. A sink that is not enabled drops every event. One sink is current for the process;
// it stays owned by whoever installed it, who resets it before destroying the sink.
class AnalyticsSink {
 public:
  using EventData = std::map<std::string, std::string, std::less<>>;

  virtual ~AnalyticsSink() = default;

  virtual bool enabled() const = 0;
  // Records one event; `data` is null for an event without a dictionary.
  virtual void CustomEvent(std::string_view name, const EventData* data) = 0;

  // The installed sink, or null when there is none (events then go nowhere).
  static AnalyticsSink* Current();
  static void SetCurrent(AnalyticsSink* sink);
};

}  // namespace kst
