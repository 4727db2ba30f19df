// The frame's signature follows the components' own field descriptions: a change of any field
// that a drawn component describes makes a new signature, whatever the field is, and the assets
// count by what of them shows.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/render/FrameSnapshot.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "tests/support/CaseName.h"

namespace kst {
namespace {

// Changes the field with the given index (in the order the component describes them) to
// another value and leaves the others as they are; with index −1 it only lists the names.
class FieldNudge final : public FieldVisitor {
 public:
  // The target is a zero-based index, and the candidates are the objects tried, in order, when an
  // empty reference has to be filled. An empty list will do for merely listing names, since no
  // reference is then changed.
  FieldNudge(int target, std::vector<Object*> candidates)
      : target_(target), candidates_(std::move(candidates)) {}

  // Doubles as the running field counter, so one visitor serves a single Fields call: a second
  // call would go on counting where the first stopped.
  std::vector<std::string> names;
  // Says that the target index was reached, not that a value was compared. It stays false when the
  // component describes too few fields.
  bool changed = false;

  void Field(std::string_view n, bool& v) override {
    if (Hit(n)) v = !v;
  }
  void Field(std::string_view n, int& v) override {
    if (Hit(n)) v = v == 0 ? 1 : 0;  // 0 and 1 are values of every enumeration
  }
  void Field(std::string_view n, float& v) override {
    // The second value is for fields that already hold the first: 1 becomes 0.5, while 0.5 becomes
    // 0.25.
    if (Hit(n)) v = v == 0.5f ? 0.25f : 0.5f;  // inside every clamped range
  }
  void Field(std::string_view n, double& v) override {
    if (Hit(n)) v = v == 0.5 ? 0.25 : 0.5;
  }
  void Field(std::string_view n, std::string& v) override {
    if (Hit(n)) v += "x";
  }
  void Field(std::string_view n, Vec2& v) override {
    if (Hit(n)) v += Vec2(0.25f);
  }
  void Field(std::string_view n, Vec3& v) override {
    if (Hit(n)) v += Vec3(0.25f);
  }
  void Field(std::string_view n, Vec4& v) override {
    // Replaces all four components but looks only at x, which is enough to guarantee a difference:
    // (0.5, 1, 1, 1) becomes 0.25 throughout, anything else 0.5.
    if (Hit(n)) v = v.x == 0.5f ? Vec4(0.25f) : Vec4(0.5f);
  }
  void Field(std::string_view n, std::vector<std::string>& v) override {
    if (Hit(n)) v.push_back("x");
  }
  void Field(std::string_view n, std::vector<float>& v) override {
    if (Hit(n)) v.push_back(0.5f);
  }
  void Field(std::string_view n, std::vector<int>& v) override {
    if (Hit(n)) v.push_back(1);
  }
  void Reference(std::string_view n, RefBase& ref, const RefType& type) override {
    if (!Hit(n)) return;
    // A set reference is changed by clearing it; only an empty one needs a candidate that its type
    // accepts.
    if (ref.object()) return ref.Reset();
    for (Object* o : candidates_)
      if (type.accepts(o)) return ref.Reset(o);
    ADD_FAILURE() << "no object for the reference " << n;
  }
  void ReferenceList(std::string_view n, const RefListAccess& list, const RefType&) override {
    // Names no object for the added entry, so the longer list by itself has to show in the
    // signature.
    if (Hit(n)) list.resize(list.size() + 1);
  }
  void AssetField(std::string_view n, const AssetAccess& asset) override {
    if (!Hit(n)) return;
    if (asset.get()) {
      asset.set(nullptr);
      return;
    }
    // One asset of each kind is offered in turn until the field's setter reports that it took one,
    // because the visitor isn't told which kind the field holds.
    const std::shared_ptr<Asset> kinds[] = {std::make_shared<Texture>(2, 2),
                                            std::make_shared<Material>(), MeshPrimitives::Quad(),
                                            std::make_shared<RenderTarget>(4, 4)};
    for (const auto& a : kinds)
      if (asset.set(a)) return;
    ADD_FAILURE() << "no asset for the field " << n;
  }
  void AssetList(std::string_view n, const AssetListAccess& list) override {
    if (Hit(n)) list.resize(list.size() + 1);
  }

 private:
  // Has to run once for every field visited, target or not, because it does the counting. With
  // target 2 the third call makes the size 3, and 3 - 1 matches. The cast keeps the comparison
  // signed, so -1 matches no index.
  bool Hit(std::string_view n) {
    names.emplace_back(n);
    const bool hit = static_cast<int>(names.size()) - 1 == target_;
    changed = changed || hit;
    return hit;
  }

  int target_;
  std::vector<Object*> candidates_;
};

// One scene with one of each thing the frame draws; each case picks the component it changes.
class DrawnScene {
 public:
  // The engine member is already constructed when this body starts creating nodes. The canvas has
  // to be assigned before the first Widget call, which uses its node as the parent.
  DrawnScene() {
    Screen::SetSize(640, 480);
    cameraNode = Node::Create("Camera");
    camera = cameraNode->AddComponent<Camera>();
    post = cameraNode->AddComponent<PostProcessing>();
    light = Node::Create("Sun")->AddComponent<Light>();
    Node* globe = Node::Create("Globe");
    filter = globe->AddComponent<MeshFilter>();
    filter->mesh = MeshPrimitives::Sphere(1, 8, 4, false);
    renderer = globe->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<Material>());
    lod = globe->AddComponent<LODGroup>();
    lod->SetLODs({LOD{0.1f, {renderer}}});
    Node* gui = Node::Create("GUI");
    gui->AddComponent<RectTransform>();
    canvas = gui->AddComponent<Canvas>();
    text = Widget("Label")->AddComponent<Text>();
    text->text = "Tokyo";
    shadow = text->node()->AddComponent<Shadow>();
    image = Widget("Picture")->AddComponent<Image>();
    dropdown = Widget("List")->AddComponent<Dropdown>();
    dropdown->AddOptions({"DE", "EN"});
    // Opened so that the dropdown's fields are tested while its list is showing; a closed list
    // does not count its options.
    dropdown->Show();
    gui->GetComponent<RectTransform>()->ApplyLayout();
  }
  // Collects into a fresh snapshot at the current screen size, so no snapshot state carries over
  // from one call to the next.
  uint64_t Signature() const {
    FrameSnapshot s;
    s.Collect(Screen::width(), Screen::height());
    return s.Signature();
  }
  // A mixture of a node and several component types, to give references of different types
  // something to accept. They belong to this scene, so a nudge built from them must be applied to
  // the same scene.
  std::vector<Object*> Candidates() const { return {cameraNode, camera, text, image, renderer}; }

  Engine engine;
  // This and the pointers below are plain views into the scene; the class deletes none of them.
  Node* cameraNode;
  Camera* camera;
  PostProcessing* post;
  Light* light;
  MeshFilter* filter;
  MeshRenderer* renderer;
  LODGroup* lod;
  Canvas* canvas;
  Text* text;
  Shadow* shadow;
  Image* image;
  Dropdown* dropdown;

 private:
  Node* Widget(const char* name) {
    Node* n = Node::Create(name, canvas->node());
    n->AddComponent<RectTransform>()->SetSizeDelta({100, 30});
    return n;
  }
};

struct DrawnComponent {
  const char* name;
  // Takes the scene as an argument because each field is tested in a newly built one, so no
  // component pointer could be kept in the table.
  Component* (*pick)(DrawnScene&);
};
constexpr DrawnComponent kDrawn[] = {
    {"Camera", [](DrawnScene& s) -> Component* { return s.camera; }},
    {"PostProcessing", [](DrawnScene& s) -> Component* { return s.post; }},
    {"Light", [](DrawnScene& s) -> Component* { return s.light; }},
    {"MeshFilter", [](DrawnScene& s) -> Component* { return s.filter; }},
    {"MeshRenderer", [](DrawnScene& s) -> Component* { return s.renderer; }},
    {"LODGroup", [](DrawnScene& s) -> Component* { return s.lod; }},
    {"Canvas", [](DrawnScene& s) -> Component* { return s.canvas; }},
    {"Text", [](DrawnScene& s) -> Component* { return s.text; }},
    {"Shadow", [](DrawnScene& s) -> Component* { return s.shadow; }},
    {"Image", [](DrawnScene& s) -> Component* { return s.image; }},
    {"OpenDropdown", [](DrawnScene& s) -> Component* { return s.dropdown; }},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const DrawnComponent& c, std::ostream* os) {
  *os << c.name;
}

class EveryDescribedField : public ::testing::TestWithParam<DrawnComponent> {};

TEST_P(EveryDescribedField, ChangesTheSignature) {
  std::vector<std::string> names;
  {
    // The inner block destroys this scene before the loop builds its own, so two engines never
    // exist side by side here.
    DrawnScene scene;
    FieldNudge list(-1, {});
    GetParam().pick(scene)->Fields(list);
    names = list.names;
  }
  // Without this, a component that describes nothing would pass with the loop never entered.
  ASSERT_FALSE(names.empty());
  for (size_t i = 0; i < names.size(); ++i) {
    // A new scene for each index keeps the changes apart: a difference can come only from field i,
    // not from one nudged earlier.
    DrawnScene scene;
    const uint64_t before = scene.Signature();
    ASSERT_EQ(scene.Signature(), before) << "working the signature out changed something";
    FieldNudge nudge(static_cast<int>(i), scene.Candidates());
    GetParam().pick(scene)->Fields(nudge);
    ASSERT_TRUE(nudge.changed) << names[i];
    const uint64_t after = scene.Signature();
    EXPECT_NE(after, before) << names[i];
    // The new signature must be as repeatable as the old one, or the difference above would prove
    // nothing.
    EXPECT_EQ(scene.Signature(), after) << names[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Drawn, EveryDescribedField, ::testing::ValuesIn(kDrawn), test::CaseName());

TEST(FrameSignatureFields, ComponentsThatAreNotDrawnDoNotCount) {
  DrawnScene scene;
  Node* hidden = Node::Create("Hidden", scene.canvas->node());
  hidden->AddComponent<RectTransform>();
  auto* hiddenText = hidden->AddComponent<Text>();
  hidden->SetActive(false);
  auto* closed = Node::Create("Closed", scene.canvas->node())->AddComponent<Dropdown>();
  closed->node()->AddComponent<RectTransform>();
  // Taken after both widgets exist, so the comparison covers only the two edits that follow and
  // not the adding of nodes.
  const uint64_t before = scene.Signature();
  hiddenText->text = "not shown";
  closed->AddOptions({"FR"});  // a closed list shows its caption only, which is a text of its own
  EXPECT_EQ(scene.Signature(), before);
}

// Assets count by what of them shows, not by their version counters alone.
TEST(FrameSignatureFields, AssetsCountByWhatShows) {
  struct Case {
    const char* what;
    std::function<void(DrawnScene&)> change;
    bool shows;
  };
  // Setting a material property to its present value must not count, whereas handing a mesh its
  // own vertices again is expected to. The byte counts are width × height × 4: 16 for the 2×2
  // textures and 64 for the 4×4 target.
  const Case cases[] = {
      {"texture pixels",
       [](DrawnScene& s) { s.image->sprite->SetPixels(std::vector<uint8_t>(16, 9)); }, true},
      {"texture sampling",
       [](DrawnScene& s) { s.image->sprite->wrapMode = Texture::WrapMode::Clamp; }, true},
      {"material property",
       [](DrawnScene& s) { s.renderer->sharedMaterial()->SetFloat("_Glossiness", 0.75f); }, true},
      {"material property set to its value",
       [](DrawnScene& s) { s.renderer->sharedMaterial()->SetFloat("_Glossiness", 0.5f); }, false},
      {"pixels of a material's texture",
       [](DrawnScene& s) {
         // Reaches the texture through the material and leaves the material's own properties
         // alone.
         s.renderer->sharedMaterial()->mainTexture()->SetPixels(std::vector<uint8_t>(16, 9));
       },
       true},
      {"mesh data", [](DrawnScene& s) { s.filter->mesh->SetVertices(s.filter->mesh->vertices()); },
       true},
      {"sky material", [](DrawnScene&) { RenderSettings::skybox()->SetFloat("_Rotation", 90); },
       true},
      {"pixels drawn into a camera's target",
       [](DrawnScene& s) { s.camera->targetTexture->SetPixels(std::vector<uint8_t>(64, 9)); },
       false},
  };
  for (const Case& c : cases) {
    DrawnScene scene;
    // The changes dereference these assets, so they must be in place first. The glossiness of 0.5
    // is what makes one case a real change to 0.75 and the other a repeat.
    scene.image->sprite = std::make_shared<Texture>(2, 2);
    scene.renderer->sharedMaterial()->SetFloat("_Glossiness", 0.5f);
    scene.renderer->sharedMaterial()->SetMainTexture(std::make_shared<Texture>(2, 2));
    RenderSettings::SetSkybox(std::make_shared<Material>("Skybox"));
    scene.camera->targetTexture = std::make_shared<RenderTarget>(4, 4);
    const uint64_t before = scene.Signature();
    c.change(scene);
    EXPECT_EQ(scene.Signature() != before, c.shows) << c.what;
    // The skybox is global and would outlive this scene. The check above is an EXPECT, so this
    // line is reached even when a case fails.
    RenderSettings::SetSkybox(nullptr);
  }
}

}  // namespace
}  // namespace kst
