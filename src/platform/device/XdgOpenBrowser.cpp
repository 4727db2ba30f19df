#include "platform/device/XdgOpenBrowser.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/Log.h"

namespace kst {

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

// The first opener that starts takes the address; the error log names them all when none does.
bool XdgOpenBrowser::Launch(const std::string& address) {
  std::string error;
  for (const std::string& program : programs_)
    if (starter_.Start(program, {address}, error)) return true;
  Log::Error(fmt::format("Browser: can't start {}: {}", fmt::join(programs_, ", "), error));
  return false;
}

}  // namespace kst
