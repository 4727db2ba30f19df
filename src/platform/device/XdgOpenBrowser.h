#pragma once

#include <string>

#include "platform/device/Browser.h"
#include "platform/device/ProgramStarter.h"

namespace kst {

// The Linux desktop's browser: starts `xdg-open` with the address as its one argument, directly
// (ProgramStarter: no shell, so nothing in the address is interpreted). The opener is found on
// the PATH; another program can be named (the build setting "BrowserProgram"), which tests use
// to watch what is started.
class XdgOpenBrowser final : public Browser {
 public:
  explicit XdgOpenBrowser(std::string program = "xdg-open");

  const std::string& program() const { return program_; }
  // Waits until every program started so far has ended, but no longer than maxSeconds (an
  // opener that never ends is left running); returns whether all of them ended.
  bool WaitForChildren(double maxSeconds) { return starter_.WaitForChildren(maxSeconds); }
  // Programs started and not yet collected.
  size_t runningChildren() const { return starter_.runningChildren(); }

 protected:
  bool Launch(const std::string& address) override;

 private:
  std::string program_;
  ProgramStarter starter_;
};

}  // namespace kst
