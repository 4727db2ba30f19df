#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device/AnalyticsSink.h"

namespace kst {

class BuildSettings;

// The embedded analytics sink: appends one JSON line per event to a file,
//   {"name": "SelectLanguage", "data": null, "time": "2024-05-01T12:00:00.250Z"}
// with "data" an object of strings for an event with a dictionary, and "time" the wall-clock
// time in UTC. Each line is written with one append, so lines of concurrent writers do not mix.
// A file that can't be written is reported in the error log once (again after a later success)
// and the event is dropped.
class FileAnalyticsSink final : public AnalyticsSink {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;

  FileAnalyticsSink(std::string path, bool enabled, Now now = std::chrono::system_clock::now);

  // The sink the build settings describe: "AnalyticsEnabled" switches it, "AnalyticsFile" names
  // the file.
  static std::unique_ptr<FileAnalyticsSink> FromBuildSettings(const BuildSettings& settings);

  // One event as the file holds it, without the line end.
  static std::string FormatLine(std::string_view name, const EventData* data,
                                std::chrono::system_clock::time_point time);

  const std::string& path() const { return path_; }
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void CustomEvent(std::string_view name, const EventData* data) override;

 private:
  bool Append(const std::string& line);

  std::string path_;
  bool enabled_;
  Now now_;
  bool failing_ = false;
};

}  // namespace kst
