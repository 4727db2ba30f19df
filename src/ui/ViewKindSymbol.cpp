/*
 * Keeps a label's symbol in step with the picture on its parent node by comparing the two every
 * frame, so code that changes the picture need not know of the label.
 */
#include "ui/ViewKindSymbol.h"

#include "core/ApplicationData.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// Each picture of the display with the symbol that stands for it.
struct ViewKind {
  std::shared_ptr<Texture> GUIControl::*sprite;
  const char* symbol;
};
constexpr ViewKind kViewKinds[] = {
    {&GUIControl::SpriteLevelGlobe, "globe"},
    {&GUIControl::SpriteLevel2DMap, "map-o"},
    {&GUIControl::SpriteLevel3DMap, "cube"},
};

}  // namespace

void ViewKindSymbol::Update() {
  auto* label = GetComponent<Text>();
  const Node* parent = node()->parent();
  const Image* display = parent ? parent->GetComponent<Image>() : nullptr;
  const ApplicationData* ado = ApplicationData::GetADO();
  const GUIControl* gc = ado ? ado->GetComponent<GUIControl>() : nullptr;
  if (!label || !display || !gc) return;
  // Textures match by pointer, not by content. An unset controller sprite is passed over, so it
  // can't match an empty display; with no match the label keeps its last symbol.
  for (const ViewKind& kind : kViewKinds)
    if (gc->*kind.sprite && display->sprite == gc->*kind.sprite) label->symbol = kind.symbol;
}

}  // namespace kst
