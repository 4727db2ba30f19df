#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the component types of the markers subsystem (disaster, city, user and tile-region
// markers; their lists and labels) to the registries. RegisterAllTypes
// (program/AllTypes.cpp) calls it; each new component type of this folder adds a line here.
void RegisterMarkerTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
