#pragma once

namespace kst {

class CommandTable;

// The commands that open external pages in the system browser: the sibling apps' store pages,
// the project page, the privacy policy and the user manual. Every page is a setting of the build.
void AddExternalPageCommands(CommandTable& table);

}  // namespace kst
