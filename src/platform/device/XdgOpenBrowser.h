#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/device/Browser.h"

namespace kst {

// The Linux desktop's browser: starts `xdg-open` with the address as its one argument, directly
// (posix_spawn, no shell, so nothing in the address is interpreted). The opener is found on the
// PATH; another program can be named (the build setting "BrowserProgram"), which tests use to
// watch what is started. The program's exit is collected later without waiting for it.
class XdgOpenBrowser final : public Browser {
 public:
  explicit XdgOpenBrowser(std::string program = "xdg-open");
  ~XdgOpenBrowser() override;
  XdgOpenBrowser(const XdgOpenBrowser&) = delete;
  XdgOpenBrowser& operator=(const XdgOpenBrowser&) = delete;

  const std::string& program() const { return program_; }
  // Waits until every program started so far has ended, but no longer than maxSeconds: an
  // opener that never ends must not hold up the program's exit (it is left running). Returns
  // whether all of them ended.
  bool WaitForChildren(double maxSeconds);
  // Programs started and not yet collected.
  size_t runningChildren() const { return children_.size(); }

 protected:
  bool Launch(const std::string& address) override;

 private:
  void CollectEnded();

  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace kst
