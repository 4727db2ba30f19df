#pragma once

namespace kst {

class CommandTable;

// Fills the program's command table: one Add…Commands call per subsystem that has commands. Each
// entry names its own section (CommandSection), so the order of the calls does not matter.
void AddAllCommands(CommandTable& table);

}  // namespace kst
