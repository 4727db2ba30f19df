#pragma once

#include <string>

namespace kst {

class SignatureHasher;

// Base of shared resources that scene objects refer to (materials, textures, meshes, node
// templates). Assets are held by shared_ptr; they live as long as anything uses them.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual const char* AssetKind() const = 0;
  // Adds what of the asset shows where it is drawn to a frame's signature (its holder adds which
  // asset it is): nothing here; kinds whose content changes under the same asset add it.
  virtual void AddShownState(SignatureHasher&) const {}
  std::string name;
};

}  // namespace kst
