/*
 * Fills the global registries and the main command table once per process.
 */
#include "program/ProgramTables.h"

#include <mutex>

#include "program/AllCommands.h"
#include "program/AllTypes.h"
#include "ui/CommandTable.h"

namespace kst {

void SetUpProgramTables() {
  static std::once_flag once;
  // Threads that call at the same time wait here until the tables are filled.
  std::call_once(once, [] {
    RegisterAllTypes(ComponentRegistry::Global(), AssetRegistry::Global());
    AddAllCommands(CommandTable::Main());
  });
}

}  // namespace kst
