#pragma once

#include <string>

#include "platform/device/ProgramStarter.h"
#include "platform/device/ShareSheet.h"

namespace kst {

// The Linux desktop's share sheet: a desktop has no sheet that hands a file to other apps, so it
// opens the folder that holds the file in the file manager (`xdg-open` on that one folder, its
// only argument, started without a shell), from where the user takes it on. The subject and
// the text have no place there. Another opener can be named (the build setting
// "FolderOpenerProgram"), which tests use to watch what is started.
class FolderShareSheet final : public ShareSheet {
 public:
  explicit FolderShareSheet(std::string program = "xdg-open");

  bool Share(const Request& request) override;
  bool showsOnlyTheFolder() const override { return true; }
  // Waits for the file managers started so far, but no longer than maxSeconds.
  bool WaitForChildren(double maxSeconds) { return starter_.WaitForChildren(maxSeconds); }

 private:
  std::string program_;
  ProgramStarter starter_;
};

}  // namespace kst
