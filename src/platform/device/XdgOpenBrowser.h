#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Browser.h"
#include "platform/device/ProgramStarter.h"

namespace kst {

// The Linux desktop's browser: starts the desktop's opener with the address as its one argument,
// directly (ProgramStarter: no shell, so nothing in the address is interpreted). The openers are
// tried in turn until one starts: `xdg-open`, then `sensible-browser`, then the programs of the
// BROWSER environment variable (a ":"-separated list; entries that need a shell are passed
// over). Each is found on the PATH; another first program can be named (the build setting
// "BrowserProgram"), which tests use to watch what is started. An opener that starts but then
// ends in failure (xdg-open on a desktop without a browser) hands the address to the next one
// (Poll); when none is left, the address is reported as unopened. An opener still running after
// a few seconds has shown the page.
class XdgOpenBrowser final : public Browser {
 public:
  explicit XdgOpenBrowser(std::string program = "xdg-open");
  explicit XdgOpenBrowser(std::vector<std::string> programs);
  // `first`, then sensible-browser, then the programs of $BROWSER.
  static std::vector<std::string> DesktopOpeners(const std::string& first = "xdg-open");

  const std::string& program() const { return programs_.front(); }
  const std::vector<std::string>& programs() const { return programs_; }
  // Waits until every program started so far has ended, but no longer than maxSeconds (an
  // opener that never ends is left running); returns whether all of them ended.
  bool WaitForChildren(double maxSeconds) { return starter_.WaitForChildren(maxSeconds); }
  // Programs started and not yet collected.
  size_t runningChildren() const { return starter_.runningChildren(); }

  void Poll() override;
  // An opener started and not yet known to have shown its page or failed.
  bool following() const { return following_.has_value(); }

 protected:
  bool Launch(const std::string& address) override;

 private:
  // Starts the openers from `first` on until one starts; false (logged) when none does.
  bool LaunchFrom(const std::string& address, size_t first);

  struct Attempt {
    std::string address;
    size_t opener;  // index in programs_
    pid_t pid;
    std::chrono::steady_clock::time_point started;
  };

  std::vector<std::string> programs_;
  ProgramStarter starter_;
  std::optional<Attempt> following_;
};

}  // namespace kst
