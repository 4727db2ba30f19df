#include "platform/device/XdgOpenBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "platform/core/Log.h"

extern char** environ;

namespace kst {

XdgOpenBrowser::XdgOpenBrowser(std::string program) : program_(std::move(program)) {}

XdgOpenBrowser::~XdgOpenBrowser() {
  // Never block the program's end on a browser; what is still running is left to init.
  CollectEnded();
}

bool XdgOpenBrowser::Launch(const std::string& address) {
  CollectEnded();
  std::string program = program_;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    Log::Error(fmt::format("Browser: can't start {}: {}", program_, std::strerror(error)));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void XdgOpenBrowser::CollectEnded() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno != EINTR);
  });
}

bool XdgOpenBrowser::WaitForChildren(double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    CollectEnded();
    if (children_.empty()) return true;
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Log::Info(
      fmt::format("Browser: {} opener(s) still running are left to themselves", children_.size()));
  children_.clear();
  return false;
}

}  // namespace kst
