/*
 * Writes analytics events to a file as JSON lines. CustomEvent takes the time from the clock given
 * to the constructor, FormatLine builds the line, and Append opens the file, writes and closes it
 * again, so no descriptor is held between events. failing_ carries the last result over to the
 * next event, which keeps a lasting failure from being logged every time.
 */
#include "platform/device/FileAnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"

namespace kst {
namespace {

// "2024-05-01T12:00:00.250Z": UTC with milliseconds.
std::string FormatTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
  // Integer division rounds towards zero, so times before 1970 need a step down: -250 ms gives
  // second -1 and a rest of 750.
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
  const long rest = static_cast<long>(((ms % 1000) + 1000) % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900,
                     utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, rest);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A write may be interrupted by a signal or take only part of the text, so the loop goes on
    // from done; a result of 0 counts as failure, or the loop might never end.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileAnalyticsSink::FileAnalyticsSink(std::string path, bool enabled, Now now)
    : path_(std::move(path)), enabled_(enabled), now_(std::move(now)) {}

std::unique_ptr<FileAnalyticsSink> FileAnalyticsSink::FromBuildSettings(
    const BuildSettings& settings) {
  return std::make_unique<FileAnalyticsSink>(settings.GetString("AnalyticsFile"),
                                             settings.GetBool("AnalyticsEnabled", false));
}

std::string FileAnalyticsSink::FormatLine(std::string_view name, const EventData* data,
                                          std::chrono::system_clock::time_point time) {
  nlohmann::ordered_json line;
  line["name"] = name;
  // Set before the time because ordered_json keeps insertion order. Null stays for an event
  // without a dictionary, while an empty dictionary becomes {}.
  line["data"] = nullptr;
  if (data) {
    line["data"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *data) line["data"][key] = value;
  }
  line["time"] = FormatTime(time);
  // Names and values come from the program and from feeds; bytes that are not UTF-8 are replaced
  // rather than refused.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void FileAnalyticsSink::CustomEvent(std::string_view name, const EventData* data) {
  if (!enabled_) return;
  Append(FormatLine(name, data, now_()) + "\n");
}

bool FileAnalyticsSink::Append(const std::string& line) {
  // The log lives in the data directory, where a planted link must not redirect it and a FIFO
  // must not block the program: links are not followed, and only a regular file is written.
  const auto open = [&] {
    return ::open(path_.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  };
  int fd = open();
  // ENOENT usually means that the directory is not there yet. An error in creating it can be
  // ignored, since the second open then fails and supplies the errno for the log.
  if (fd < 0 && errno == ENOENT) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    fd = open();
  }
  struct stat info {};
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    // close may change errno, so EINVAL is set after it; the log line below reports that value.
    fd = -1;
    errno = EINVAL;
  }
  bool written = fd >= 0 && WriteAll(fd, line);
  // Saved before close can overwrite the error left by open or write.
  const int error = errno;
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written && !failing_)
    Log::Error(fmt::format("Analytics: can't write {}: {}", path_, std::strerror(error)));
  failing_ = !written;
  return written;
}

}  // namespace kst
