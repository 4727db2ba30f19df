#pragma once

namespace kst {

class CommandTable;

// The user's own markers: "CreateUserData", "CreateExampleData", "CreateUserDataFromURL",
// "ClearData" (DataImport); the disaster panel's link: "DisasterMoreDetails" (Markers).
void AddDataImportCommands(CommandTable& table);

}  // namespace kst
