#pragma once

namespace kst {

class CommandTable;

// The position panel's commands: "DataLocate" (the panel), "DataLocateDevice" (the device's
// position into the fields), "DataLocateFind" (go to what the fields say) and "OpenGoogleEarth"
// (the region view's centre in the public web map).
void AddLocationCommands(CommandTable& table);

}  // namespace kst
