#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the interface controller's component types to the registries.
void RegisterUiTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
