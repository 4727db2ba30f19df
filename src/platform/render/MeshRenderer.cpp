/*
 * Manages the material slots of a renderer and works out its world bounds. Asking for a material
 * through the non-const getters swaps the slot's content for a private copy, so later shared
 * getters return that copy too.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshFilter.h"
#include "platform/scene/Node.h"

namespace kst {

// ownCopies_ stays behind, so the new renderer treats even the original's private materials as
// foreign and copies them on request.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), materials_(other.materials_) {}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_[0];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(material);
}

// Returns the slot's material if this renderer made it, otherwise replaces it with a copy. Two
// slots holding the same shared material end up with separate copies.
std::shared_ptr<Material> MeshRenderer::OwnCopy(size_t slot) {
  auto& m = materials_[slot];
  if (!m) return nullptr;
  for (auto& own : ownCopies_)
    if (own.lock() == m) return m;
  // The weak references don't keep replaced copies alive; dropping expired ones here stops the
  // list from growing.
  std::erase_if(ownCopies_, [](auto& own) { return own.expired(); });
  auto copy = std::make_shared<Material>(*m);
  copy->name = m->name + " (Instance)";
  m = copy;
  ownCopies_.push_back(copy);
  return copy;
}

std::shared_ptr<Material> MeshRenderer::material() {
  return materials_.empty() ? nullptr : OwnCopy(0);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) OwnCopy(i);
  return materials_;
}

Bounds MeshRenderer::bounds() const {
  Node* n = node();
  if (!n) return {};
  auto* filter = n->GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) return {n->position(), Vec3(0)};
  return filter->mesh->bounds().Transformed(n->localToWorldMatrix());
}

void MeshRenderer::Fields(FieldVisitor& v) {
  Visit(v, "materials", materials_);
}

}  // namespace kst
