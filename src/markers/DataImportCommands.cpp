/*
 * Connects command names to GUIControl. Small free functions forward to its methods, since the
 * entries hold plain function pointers, and AddDataImportCommands registers them by section.
 */
#include "markers/DataImportCommands.h"

#include "ui/CommandTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

void CreateUserData(GUIControl& gc) {
  gc.CreateUserData();
}

void CreateExampleData(GUIControl& gc) {
  gc.CreateExampleData();
}

void CreateUserDataFromURL(GUIControl& gc) {
  gc.CreateUserDataFromURL();
}

void ClearData(GUIControl& gc) {
  gc.ClearUserData();
}

void DisasterMoreDetails(GUIControl& gc) {
  gc.OpenDisasterDetails();
}

constexpr CommandEntry kDataImportCommands[] = {
    {"CreateUserData", &CreateUserData},
    {"CreateExampleData", &CreateExampleData},
    {"CreateUserDataFromURL", &CreateUserDataFromURL},
    {"ClearData", &ClearData},
};

// Kept apart from the table above because its command is added under a different section.
constexpr CommandEntry kDisasterCommands[] = {
    {"DisasterMoreDetails", &DisasterMoreDetails},
};

}  // namespace

void AddDataImportCommands(CommandTable& table) {
  table.Add(CommandSection::DataImport, kDataImportCommands);
  table.Add(CommandSection::Markers, kDisasterCommands);
}

}  // namespace kst
