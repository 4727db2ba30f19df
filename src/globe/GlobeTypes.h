#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the globe view's component types (material libraries, the orbit camera, the menu camera
// rotator, the map-style toggles) to the registries.
void RegisterGlobeTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
