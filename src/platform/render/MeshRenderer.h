#pragma once

#include <memory>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace kst {

// Draws the node's MeshFilter mesh: sub-mesh i with material slot i. The component's enabled
// flag switches the drawing. The shared materials are the assets as assigned; material() and
// materials() hand out this renderer's own copies, made on first use and put into the slots, so
// that a change touches this renderer only.
class MeshRenderer final : public Component {
  KST_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  // The copy shares the original's materials and makes its own copies when asked.
  MeshRenderer(const MeshRenderer& other);

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const;            // slot 0, or null
  void SetSharedMaterial(std::shared_ptr<Material> material);  // slot 0 (made when missing)

  std::shared_ptr<Material> material();  // own copy of slot 0; null without slots
  const std::vector<std::shared_ptr<Material>>& materials();  // own copies of every slot

  // The mesh's bounds in world space (empty at the node's position without a mesh).
  Bounds bounds() const;

  void Fields(FieldVisitor& v) override;

 private:
  std::shared_ptr<Material> OwnCopy(size_t slot);

  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<std::weak_ptr<Material>> ownCopies_;  // slot contents this renderer made for itself
};

}  // namespace kst
