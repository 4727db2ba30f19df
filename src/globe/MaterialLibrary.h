#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace kst {

// An ordered list of materials from which the globe takes its textures. The built-in 2K library
// sits on the node "GlobeBase"; every other library is the root of a node template in a content
// bundle of its own. Only the textures of the listed materials are used; which entry feeds which
// layer depends on the kind of library (see GlobeLibraryLayout).
class MaterialLibrary final : public Component {
  KST_COMPONENT(MaterialLibrary)
 public:
  std::vector<std::shared_ptr<Material>> MaterialList;

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
