#pragma once

namespace kst {

class CommandTable;

// The guided tutorial's commands: a panel over the main menu, one over the globe view and one over
// the tutorial's tile region.
void AddTutorialCommands(CommandTable& table);

}  // namespace kst
