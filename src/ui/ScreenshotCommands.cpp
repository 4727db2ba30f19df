#include "ui/ScreenshotCommands.h"

#include "ui/CommandTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

void ShareScreenshot(GUIControl& gc) {
  gc.StartTask(gc.ShareScreenshot());
}

void HighResScreenshot(GUIControl& gc) {
  gc.HighResScreenshot();
}

void HighResScreenshotUI(GUIControl& gc) {
  gc.HighResScreenshotUI();
}

// The command's event goes out beside the task's own: a share from the interface reports twice.
constexpr CommandEntry kScreenshotCommands[] = {
    {"ShareScreenshot", &ShareScreenshot, "ShareScreenshot"},
    {"HighResScreenshot", &HighResScreenshot},
    {"HighResScreenshotUI", &HighResScreenshotUI},
};

}  // namespace

void AddScreenshotCommands(CommandTable& table) {
  table.Add(CommandSection::Screenshots, kScreenshotCommands);
}

}  // namespace kst
