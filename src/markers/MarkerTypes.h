#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the component types of the markers subsystem to the registries and installs its marker
// operations for the application state and the interface controller.
void RegisterMarkerTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
