// The field lists of the widget, render and physics components: what scene files, the state dump
// and template copies see of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Projector.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace kst {
namespace {

// Collects the field names in order.
class NameVisitor final : public FieldVisitor {
 public:
  // Kept in the order of the visits and with repeats, so a field that moved or is listed twice
  // shows up in the comparison.
  std::vector<std::string> names;
  // The type of a field selects the overload, and each one drops the value and keeps the name. A
  // field that changes its type but not its name therefore passes this test.
  void Field(std::string_view n, bool&) override { Add(n); }
  void Field(std::string_view n, int&) override { Add(n); }
  void Field(std::string_view n, float&) override { Add(n); }
  void Field(std::string_view n, double&) override { Add(n); }
  void Field(std::string_view n, std::string&) override { Add(n); }
  void Field(std::string_view n, Vec2&) override { Add(n); }
  void Field(std::string_view n, Vec3&) override { Add(n); }
  void Field(std::string_view n, Vec4&) override { Add(n); }
  void Field(std::string_view n, std::vector<std::string>&) override { Add(n); }
  void Field(std::string_view n, std::vector<float>&) override { Add(n); }
  void Field(std::string_view n, std::vector<int>&) override { Add(n); }
  // References to nodes and components, and assets further down, arrive through calls of their
  // own; without these overrides such fields would be absent from the list.
  void Reference(std::string_view n, RefBase&, const RefType&) override { Add(n); }
  void ReferenceList(std::string_view n, const RefListAccess&, const RefType&) override { Add(n); }
  void AssetField(std::string_view n, const AssetAccess&) override { Add(n); }
  void AssetList(std::string_view n, const AssetListAccess&) override { Add(n); }

 private:
  // Makes a string of its own from the view, since the names are read after the visited component
  // is gone.
  void Add(std::string_view n) { names.emplace_back(n); }
};

template <class T>
std::vector<std::string> NamesOf() {
  // Created on its own, without a node or an engine, so Fields has to work on a component that is
  // not attached to anything.
  T component;
  NameVisitor v;
  component.Fields(v);
  return v.names;
}

using Names = std::vector<std::string>;
// Fields shared by the widgets that can be operated. They come first in each such list, ahead of
// the widget's own fields.
const Names kSelectable = {"command", "interactable"};
const Names kGraphic = {"color", "raycastTarget", "material"};

// The first list is taken by value and extended, so the shared constants stay as they are for the
// next row.
Names Join(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ComponentFields, EveryComponentListsItsFields) {
  struct Case {
    const char* type;
    Names actual;
    Names expected;
  };
  // The component lists are gathered while this table is built; the loop below only compares.
  // Order counts: the same names in another sequence fail. Button adds nothing to the shared
  // fields, so its row is kSelectable alone. A field added to a component has to be added here at
  // the same position.
  const Case cases[] = {
      {"RectTransform",
       NamesOf<RectTransform>(),
       {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}},
      {"Canvas",
       NamesOf<Canvas>(),
       {"renderMode", "worldCamera", "planeDistance", "sortingOrder", "scaleFactor"}},
      {"Text", NamesOf<Text>(),
       Join(kGraphic,
            {"text", "symbol", "font", "fontSize", "fontStyle", "alignment", "supportRichText",
             "resizeTextForBestFit", "resizeTextMinSize", "resizeTextMaxSize", "lineSpacing",
             "horizontalOverflow", "verticalOverflow"})},
      {"Image", NamesOf<Image>(),
       Join(kGraphic,
            {"sprite", "type", "fillMethod", "fillOrigin", "preserveAspect", "fillAmount"})},
      {"Shadow", NamesOf<Shadow>(), {"effectColor", "effectDistance", "useGraphicAlpha"}},
      {"Button", NamesOf<Button>(), kSelectable},
      {"Toggle", NamesOf<Toggle>(), Join(kSelectable, {"isOn", "group", "graphic"})},
      {"ToggleGroup", NamesOf<ToggleGroup>(), {"allowSwitchOff"}},
      {"Slider", NamesOf<Slider>(),
       Join(kSelectable, {"minValue", "maxValue", "wholeNumbers", "value", "direction", "fillRect",
                          "handleRect"})},
      {"Dropdown", NamesOf<Dropdown>(),
       Join(kSelectable, {"options", "optionImages", "value", "captionText", "captionImage"})},
      {"InputField", NamesOf<InputField>(),
       Join(kSelectable, {"text", "characterLimit", "lineType", "textComponent", "placeholder"})},
      {"MeshFilter", NamesOf<MeshFilter>(), {"mesh"}},
      {"MeshRenderer", NamesOf<MeshRenderer>(), {"materials"}},
      {"Camera",
       NamesOf<Camera>(),
       {"orthographic", "fieldOfView", "orthographicSize", "nearClipPlane", "farClipPlane",
        "clearFlags", "backgroundColor", "cullingMask", "depth", "targetTexture", "isMain"}},
      {"Light",
       NamesOf<Light>(),
       {"type", "color", "intensity", "range", "spotAngle", "shadows", "shadowStrength",
        "cullingMask"}},
      {"PostProcessing", NamesOf<PostProcessing>(), {"profile"}},
      {"LODGroup",
       NamesOf<LODGroup>(),
       {"localReferencePoint", "size", "lodHeights", "lodRendererCounts", "lodRenderers"}},
      {"Projector",
       NamesOf<Projector>(),
       {"material", "orthographic", "orthographicSize", "fieldOfView", "aspectRatio",
        "nearClipPlane", "farClipPlane", "ignoreLayers"}},
      {"MeshCollider", NamesOf<MeshCollider>(), {"sharedMesh"}},
  };
  // The type name is printed on failure, because the two lists alone need not tell which component
  // they belong to.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.type;
}

TEST(ComponentFields, TemplateCopiesPointAtTheirOwnParts) {
  // Declared first, so it is still there when the detached template below is destroyed at the end
  // of the test.
  Engine engine;
  auto tmpl = Node::CreateDetached("GPSMarker_Template");
  tmpl->AddComponent<RectTransform>();
  auto* toggle = tmpl->AddComponent<Toggle>();
  // Adopt takes over ownership and returns the child, so check stays usable as a plain pointer for
  // as long as the template lives.
  Node* check = tmpl->Adopt(Node::CreateDetached("Checkmark"));
  check->AddComponent<RectTransform>();
  // Refers to a component on a child node, so a copy has to find the matching part in its own
  // subtree and must not keep this pointer.
  toggle->graphic = check->AddComponent<Image>();
  toggle->SetIsOnWithoutNotify(true);
  auto* dropdown = tmpl->AddComponent<Dropdown>();
  dropdown->captionText = check->AddComponent<Text>();
  // Comes before the value is set, because the value is an index into these options: 1 stands for
  // "b".
  dropdown->AddOptions({"a", "b"});
  auto sprite = std::make_shared<Texture>(1, 1);
  // An asset, unlike the references above: the copy is expected to share this texture, not to have
  // one of its own.
  dropdown->options[1].image = sprite;
  dropdown->SetValueWithoutNotify(1);

  Node* copy = Node::Instantiate(*tmpl);
  auto* t = copy->GetComponent<Toggle>();
  auto* d = copy->GetComponent<Dropdown>();
  Node* copyCheck = copy->FindChild("Checkmark");
  // Compares addresses. A field copied as it stands would still point at the template's Image and
  // fail here, although both images look alike.
  EXPECT_EQ(t->graphic.get(), copyCheck->GetComponent<Image>());
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(d->captionText.get(), copyCheck->GetComponent<Text>());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(d->options[1].image, sprite);
  engine.Step(0.033f);  // Start shows the caption of the copy
  // The template never showed a caption, so this text can come only from the copied value and
  // options: index 1 of "a", "b". It also proves that the caption reference leads to the copy's
  // own Text.
  EXPECT_EQ(copyCheck->GetComponent<Text>()->text, "b");
}

}  // namespace
}  // namespace kst
