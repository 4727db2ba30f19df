/*
 * Checks web addresses, hands the accepted ones to a derived class and queues those that later
 * prove unopened. OpenURL goes through the current browser to Open, which calls Launch only after
 * IsWebAddress agrees. A derived class fills the queue with ReportUnopened, and TakeUnopened
 * empties it from the front.
 */
#include "platform/device/Browser.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/text/Ascii.h"

namespace kst {
namespace {

Browser* g_browser = nullptr;

constexpr std::array<std::string_view, 2> kSchemes = {"http://", "https://"};

// The address as a log line can show it: control characters become '?'.
std::string Printable(std::string_view address) {
  // Cut to 300 bytes, so a refused address of any length gives a log line of bounded size.
  std::string out(address.substr(0, 300));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool Browser::IsWebAddress(std::string_view address) {
  for (char c : address) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  for (std::string_view scheme : kSchemes) {
    if (address.size() <= scheme.size()) continue;
    if (!Ascii::EqualsIgnoreCase(address.substr(0, scheme.size()), scheme)) continue;
    // The host must follow at once.
    const char first = address[scheme.size()];
    return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
  }
  return false;
}

bool Browser::Open(std::string_view address) {
  if (!IsWebAddress(address)) {
    Log::Error("Browser: refused to open \"" + Printable(address) +
               "\": only http and https addresses are opened");
    return false;
  }
  Log::Info("Browser: opening " + std::string(address));
  return Launch(std::string(address));
}

std::optional<std::string> Browser::TakeUnopened() {
  if (unopened_.empty()) return std::nullopt;
  std::string address = std::move(unopened_.front());
  unopened_.pop_front();
  return address;
}

void Browser::ReportUnopened(std::string address) {
  unopened_.push_back(std::move(address));
}

Browser* Browser::Current() {
  return g_browser;
}

void Browser::SetCurrent(Browser* browser) {
  g_browser = browser;
}

bool Browser::OpenURL(std::string_view address) {
  if (g_browser) return g_browser->Open(address);
  Log::Error("Browser: no browser to open " + Printable(address));
  return false;
}

}  // namespace kst
