#pragma once

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

// Registers every layer's component types and asset kinds, so that scene files can name them.
// The program, the tools and the tests that read the real scenes call this once at start.
// (Explicit calls, not self-registering objects: see ComponentRegistry.)
void RegisterAllTypes(ComponentRegistry& components = ComponentRegistry::Global(),
                      AssetRegistry& assets = AssetRegistry::Global());

}  // namespace kst
