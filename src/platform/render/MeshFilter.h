#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace kst {

// Holds the mesh that the node's MeshRenderer draws (and that a MeshCollider uses by default).
class MeshFilter final : public Component {
  KST_COMPONENT(MeshFilter)
 public:
  std::shared_ptr<Mesh> mesh;

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
