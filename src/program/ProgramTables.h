#pragma once

namespace kst {

// Fills the program's tables once: every layer's component types and asset kinds in the global
// registries (RegisterAllTypes) and every subsystem's commands in CommandTable::Main()
// (AddAllCommands). The program, the tools, the benchmarks and the tests call this at start;
// later calls do nothing.
void SetUpProgramTables();

}  // namespace kst
