// Every test of the application runs with the program's tables filled, as the program does at
// start: the component types for scene files and the command table for GUICommand.
#include <gtest/gtest.h>

#include "program/ProgramTables.h"

namespace kst {
namespace {

class ProgramTablesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { SetUpProgramTables(); }
};

const ::testing::Environment* const kProgramTables =
    ::testing::AddGlobalTestEnvironment(new ProgramTablesEnvironment);

}  // namespace
}  // namespace kst
