#pragma once

#include <string>

namespace kst {

// Base of shared resources that scene objects refer to (materials, textures, meshes, node
// templates). Assets are held by shared_ptr; they live as long as anything uses them.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual const char* AssetKind() const = 0;
  std::string name;
};

}  // namespace kst
