#include "platform/device/XdgOpenBrowser.h"

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace kst {

XdgOpenBrowser::XdgOpenBrowser(std::string program) : program_(std::move(program)) {}

bool XdgOpenBrowser::Launch(const std::string& address) {
  std::string error;
  if (starter_.Start(program_, {address}, error)) return true;
  Log::Error(fmt::format("Browser: can't start {}: {}", program_, error));
  return false;
}

}  // namespace kst
