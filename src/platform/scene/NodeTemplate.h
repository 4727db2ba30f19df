#pragma once

#include <memory>

#include "platform/scene/Asset.h"
#include "platform/scene/Node.h"

namespace kst {

// A detached node tree that components copy into the scene (markers, overlays, tiles). The
// template's own nodes never run: they belong to no scene.
class NodeTemplate final : public Asset {
 public:
  static constexpr const char* kKind = "NodeTemplate";
  NodeTemplate() = default;
  explicit NodeTemplate(std::unique_ptr<Node> rootNode) : root(std::move(rootNode)) {}
  const char* AssetKind() const override { return kKind; }

  // A copy of the tree below `parent` (or at the top of the active scene); null when empty.
  Node* Instantiate(Node* parent = nullptr) const {
    return root ? Node::Instantiate(*root, parent) : nullptr;
  }

  std::unique_ptr<Node> root;
};

}  // namespace kst
