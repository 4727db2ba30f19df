/*
 * Keeps a button in step with the shared bundle manifest, polling it and touching the widgets only
 * when the answer changes.
 */
#include "ui/BundleButton.h"

#include "core/AssetBundleManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kst {
namespace {

constexpr float kDimmedAlpha = 0.4f;

void ScaleAlpha(Node& node, float factor) {
  if (auto* g = node.GetComponent<Graphic>()) g->color.w *= factor;
  for (const auto& c : node.children()) ScaleAlpha(*c, factor);
}

}  // namespace

void BundleButton::Update() {
  const auto& manifest = AssetBundleManager::m_AssetBundleManifest;
  const int available = manifest && manifest->Find(BundleName) ? 1 : 0;
  // The initial -1 equals neither 0 nor 1, so the first update always applies a state.
  if (available == available_) return;
  available_ = available;
  if (auto* button = GetComponent<Selectable>()) button->interactable = available;
  if (Note) Note->SetActive(!available);
  Dim(!available);
}

// The button and its labels fade to show that they can't be used.
void BundleButton::Dim(bool dimmed) {
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  // Fading multiplies by 0.4 and restoring by 2.5, so an alpha of 0.8 goes to 0.32 and back. The
  // early return above keeps the two factors alternating.
  ScaleAlpha(*node(), dimmed ? kDimmedAlpha : 1 / kDimmedAlpha);
}

void BundleButton::Fields(FieldVisitor& v) {
  Visit(v, "BundleName", BundleName);
  Visit(v, "Note", Note);
}

}  // namespace kst
