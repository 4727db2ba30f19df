#pragma once

#include <nlohmann/json.hpp>

namespace kst {

class Engine;

// The "materials" section of the state dump: every material on a mesh renderer of the loaded
// scenes (inactive ones included), by name, with its shader and the names of its textures by
// property:
//   {"GlobeMat1": {"shader": "GlobeSurface", "textures": {"_MainTex": "Surface2K_West", …}}}
// A name met twice shows the first material of that name (the persistent scene comes first).
nlohmann::ordered_json DescribeMaterials(const Engine& engine);

}  // namespace kst
