#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the component types of the 3D terrain regions (tile managers, tile loading, the curved
// view) to the registries. RegisterAllTypes
// (program/AllTypes.cpp) calls it; each new component type of this folder adds a line here.
void RegisterTileTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
