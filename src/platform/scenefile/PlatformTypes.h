#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the engine layer's component types and asset kinds (widgets, cameras, lights, materials,
// textures, meshes, …) to the registries that scene files are read with. Every layer has one such
// function; RegisterAllTypes (program/AllTypes.h) calls them all.
void RegisterPlatformTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
