#pragma once

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

// Registers every layer's component types and asset kinds, so that scene files can name them.
// SetUpProgramTables (program/ProgramTables.h) calls this on the global registries; tests that
// build registries of their own pass them here. (Explicit calls, not self-registering objects:
// see ComponentRegistry.)
void RegisterAllTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
