#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the application core's component types (the application state) to the registries.
void RegisterCoreTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
