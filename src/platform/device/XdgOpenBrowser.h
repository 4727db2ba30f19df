#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/device/Browser.h"

namespace kst {

// The Linux desktop's browser: starts the desktop's opener with the address as its one argument,
// directly (posix_spawn, no shell, so nothing in the address is interpreted). The openers are
// tried in turn until one starts: `xdg-open`, then `sensible-browser`, then the programs of the
// BROWSER environment variable (a ":"-separated list; entries that need a shell are passed
// over). Each is found on the PATH; another first program can be named (the build setting
// "BrowserProgram"), which tests use to watch what is started. The program's exit is collected
// later without waiting for it.
class XdgOpenBrowser final : public Browser {
 public:
  explicit XdgOpenBrowser(std::string program = "xdg-open");
  explicit XdgOpenBrowser(std::vector<std::string> programs);
  // `first`, then sensible-browser, then the programs of $BROWSER.
  static std::vector<std::string> DesktopOpeners(const std::string& first = "xdg-open");
  ~XdgOpenBrowser() override;
  XdgOpenBrowser(const XdgOpenBrowser&) = delete;
  XdgOpenBrowser& operator=(const XdgOpenBrowser&) = delete;

  const std::string& program() const { return programs_.front(); }
  const std::vector<std::string>& programs() const { return programs_; }
  // Waits until every program started so far has ended (tests; the end of a run).
  void WaitForChildren();
  // Programs started and not yet collected.
  size_t runningChildren() const { return children_.size(); }

 protected:
  bool Launch(const std::string& address) override;

 private:
  void CollectEnded();

  // Starts one program on the address; 0, or the error number of the failed start.
  int Start(const std::string& program, const std::string& address);

  std::vector<std::string> programs_;
  std::vector<pid_t> children_;
};

}  // namespace kst
