#pragma once

namespace kst {

class CommandTable;

// "ShareScreenshot" (the view's picture to the share sheet, a frame task) and the developer
// captures "HighResScreenshot" and "HighResScreenshotUI".
void AddScreenshotCommands(CommandTable& table);

}  // namespace kst
