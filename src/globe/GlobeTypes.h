#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the globe view's component types to the registries.
void RegisterGlobeTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
