#include "platform/device/XdgOpenBrowser.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/Log.h"

namespace kst {
namespace {

// How long an opener is followed: one still running then has handed the page to a browser.
constexpr std::chrono::seconds kFollowTime{5};

}  // namespace

XdgOpenBrowser::XdgOpenBrowser(std::string program) : programs_{std::move(program)} {}

XdgOpenBrowser::XdgOpenBrowser(std::vector<std::string> programs) : programs_(std::move(programs)) {
  if (programs_.empty()) programs_.push_back("xdg-open");
}

std::vector<std::string> XdgOpenBrowser::DesktopOpeners(const std::string& first) {
  std::vector<std::string> openers{first, "sensible-browser"};
  const char* browser = std::getenv("BROWSER");
  std::string_view list = browser ? browser : "";
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    list = colon == list.npos ? std::string_view{} : list.substr(colon + 1);
    // An entry with arguments or a "%s" place needs a shell, which is never used.
    if (entry.empty() || entry.find_first_of(" \t%") != entry.npos) continue;
    if (std::find(openers.begin(), openers.end(), entry) == openers.end())
      openers.emplace_back(entry);
  }
  return openers;
}

bool XdgOpenBrowser::Launch(const std::string& address) {
  return LaunchFrom(address, 0);
}

// The first opener from `first` on that starts takes the address and is followed; the error log
// names them all when none does.
bool XdgOpenBrowser::LaunchFrom(const std::string& address, size_t first) {
  std::string error;
  for (size_t i = first; i < programs_.size(); ++i) {
    pid_t pid = 0;
    if (!starter_.Start(programs_[i], {address}, error, &pid)) continue;
    following_ = Attempt{address, i, pid, std::chrono::steady_clock::now()};
    return true;
  }
  following_.reset();
  if (first < programs_.size()) {
    const std::vector<std::string> tried(programs_.begin() + static_cast<long>(first),
                                         programs_.end());
    Log::Error(fmt::format("Browser: can't start {}: {}", fmt::join(tried, ", "), error));
  }
  return false;
}

void XdgOpenBrowser::Poll() {
  if (!following_) return;
  const Attempt attempt = *following_;
  switch (starter_.OutcomeOf(attempt.pid)) {
    case ProgramStarter::Outcome::Running:
      if (std::chrono::steady_clock::now() - attempt.started >= kFollowTime) following_.reset();
      return;
    case ProgramStarter::Outcome::Succeeded:
    case ProgramStarter::Outcome::Unknown:
      following_.reset();
      return;
    case ProgramStarter::Outcome::Failed:
      Log::Info("Browser: " + programs_[attempt.opener] + " could not open " + attempt.address);
      if (LaunchFrom(attempt.address, attempt.opener + 1)) return;
      if (attempt.opener + 1 == programs_.size())
        Log::Error(fmt::format("Browser: none of {} could open {}", fmt::join(programs_, ", "),
                               attempt.address));
      ReportUnopened(attempt.address);
      return;
  }
}

}  // namespace kst
