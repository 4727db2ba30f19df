/*
 * Starts programs and follows them by process id. Start adds the id to children_; CollectEnded
 * polls those ids and moves the ended ones to ended_, where OutcomeOf finds them. Start,
 * OutcomeOf, WaitForChildren and the destructor all collect first, so ended programs are reaped
 * along the way without a signal handler.
 */
#include "platform/device/ProgramStarter.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "platform/core/Log.h"

extern char** environ;

namespace kst {
namespace {

constexpr size_t kEndedKept = 16;

}  // namespace

ProgramStarter::~ProgramStarter() {
  // Never block the program's end on a started program; what is still running is left to init.
  CollectEnded();
}

bool ProgramStarter::Start(const std::string& program, const std::vector<std::string>& arguments,
                           std::string& error, pid_t* started) {
  CollectEnded();
  std::vector<std::string> strings;
  strings.reserve(arguments.size() + 1);
  strings.push_back(program);
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into strings, so that vector must be complete by now and outlive the spawn call.
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so errno is not consulted.
  const int result = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (result != 0) {
    error = std::strerror(result);
    return false;
  }
  children_.push_back(pid);
  if (started) *started = pid;
  return true;
}

void ProgramStarter::CollectEnded() {
  std::erase_if(children_, [this](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      // The oldest outcome gives way once 16 are kept; asking for it afterwards yields Unknown.
      if (ended_.size() >= kEndedKept) ended_.erase(ended_.begin());
      ended_.emplace_back(pid, WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A result of 0 means still running and keeps the id. An error such as ECHILD drops it without
    // an outcome, since waiting again would not help.
    return r == pid || (r < 0 && errno != EINTR);
  });
}

ProgramStarter::Outcome ProgramStarter::OutcomeOf(pid_t pid) {
  CollectEnded();
  if (std::find(children_.begin(), children_.end(), pid) != children_.end())
    return Outcome::Running;
  const auto ended =
      std::find_if(ended_.begin(), ended_.end(), [pid](const auto& e) { return e.first == pid; });
  if (ended == ended_.end()) return Outcome::Unknown;
  const bool succeeded = ended->second;
  ended_.erase(ended);
  return succeeded ? Outcome::Succeeded : Outcome::Failed;
}

bool ProgramStarter::WaitForChildren(double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    // Collecting comes before the deadline check, so even a maxSeconds of 0 polls once.
    CollectEnded();
    if (children_.empty()) return true;
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Log::Info(
      fmt::format("{} started program(s) still running are left to themselves", children_.size()));
  // Forgotten ids are no longer polled, and OutcomeOf answers Unknown for them.
  children_.clear();
  return false;
}

}  // namespace kst
