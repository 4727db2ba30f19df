#pragma once

namespace kst {

class AssetRegistry;
class ComponentRegistry;

// Adds the localisation's component types (the language loader and the text component).
void RegisterLocalizationTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace kst
