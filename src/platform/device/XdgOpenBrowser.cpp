#include "platform/device/XdgOpenBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/Log.h"

extern char** environ;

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

XdgOpenBrowser::~XdgOpenBrowser() {
  // Never block the program's end on a browser; what is still running is left to init.
  CollectEnded();
}

// The first opener that starts takes the address; the error log names them all when none does.
bool XdgOpenBrowser::Launch(const std::string& address) {
  CollectEnded();
  int error = 0;
  for (const std::string& program : programs_) {
    error = Start(program, address);
    if (error == 0) return true;
  }
  Log::Error(
      fmt::format("Browser: can't start {}: {}", fmt::join(programs_, ", "), std::strerror(error)));
  return false;
}

int XdgOpenBrowser::Start(const std::string& program, const std::string& address) {
  std::string name = program;
  std::string argument = address;
  char* argv[] = {name.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error == 0) children_.push_back(pid);
  return error;
}

void XdgOpenBrowser::CollectEnded() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno != EINTR);
  });
}

void XdgOpenBrowser::WaitForChildren() {
  for (pid_t pid : children_) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  children_.clear();
}

}  // namespace kst
