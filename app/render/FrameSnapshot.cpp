/*
 * Flattens the active nodes of all scenes into the lists one frame is drawn from, and hashes them
 * into signatures. Collect empties the lists, walks down from every root, then marks carets and
 * sorts cameras and canvases. Sign and ViewSignature work on what the last Collect left, so it has
 * to run first. The walk also enters the components it draws from in `described`, whose fields
 * Sign hashes: a component drawn but not entered there could change unnoticed. The lists mostly
 * hold plain pointers into the scenes, so they must not outlive the components.
 */
#include "app/render/FrameSnapshot.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/CoveredCameras.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldSignature.h"
#include "platform/scene/SignatureHasher.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace kst {
namespace {

// Scales first, then rotates, then moves, as matrices apply from right to left.
Mat4 LocalMatrix(const Node& n) {
  return glm::scale(
      glm::translate(Mat4(1.0f), n.localPosition()) * glm::mat4_cast(n.localRotation()),
      n.localScale());
}

}  // namespace

// The walk down the scene graph. Each node's components are sorted by kind in one pass (by type
// name, with the answer kept per name pointer: no casts that search the class tree), then the
// node adds what it draws.
struct FrameSnapshot::Walk {
  enum Kind {
    kMeshRenderer,
    kMeshFilter,
    kLight,
    kLodGroup,
    kCamera,
    kPostProcessing,
    kCanvas,
    kRectTransform,
    kShadow,
    kText,
    kImage,
    kDropdown,
    kInputField,
    kKindCount,
    // Shares the value of kKindCount, so it has no slot in the walk's `parts` array and must never
    // index it.
    kOther = kKindCount
  };

  FrameSnapshot& out;
  // Gathered during the walk and matched with their texts afterwards, because a field's text may
  // be visited later than the field.
  std::vector<InputField*> focusedFields;

  static Kind KindOf(const Component& c) {
    // The same name may sit at different addresses in different files, so the text decides
    // and the pointer only remembers the answer.
    static const std::unordered_map<std::string_view, Kind> byName = {
        {MeshRenderer::kTypeName, kMeshRenderer},
        {MeshFilter::kTypeName, kMeshFilter},
        {Light::kTypeName, kLight},
        {LODGroup::kTypeName, kLodGroup},
        {Camera::kTypeName, kCamera},
        {PostProcessing::kTypeName, kPostProcessing},
        {Canvas::kTypeName, kCanvas},
        {RectTransform::kTypeName, kRectTransform},
        {Shadow::kTypeName, kShadow},
        {Text::kTypeName, kText},
        {Image::kTypeName, kImage},
        {Dropdown::kTypeName, kDropdown},
        {InputField::kTypeName, kInputField},
    };
    // Filled without a lock, so walks must not run on several threads at once. Unknown names are
    // remembered too, as kOther.
    static std::unordered_map<const char*, Kind> byPointer;
    const char* name = c.TypeName();
    if (auto it = byPointer.find(name); it != byPointer.end()) return it->second;
    auto it = byName.find(std::string_view(name));
    const Kind kind = it == byName.end() ? kOther : it->second;
    byPointer.emplace(name, kind);
    return kind;
  }

  // `canvas` is the index in `out.canvases` of the root canvas above this node, or -1 outside any
  // canvas.
  void Node(kst::Node& n, const Mat4& parentWorld, int canvas) {
    // Returning here leaves out the whole subtree, whatever its children say of themselves.
    if (!n.activeSelf()) return;
    // For example, a child at x = 1 under a parent at x = 2 with scale 3 lands at x = 2 + 3 * 1 =
    // 5.
    const Mat4 world = parentWorld * LocalMatrix(n);
    std::array<Component*, kKindCount> parts{};
    for (const auto& component : n.components()) {
      const Kind kind = KindOf(*component);
      // The first enabled component of a kind wins. Testing for kOther first keeps the index
      // inside the array.
      if (kind != kOther && !parts[kind] && component->enabled()) parts[kind] = component.get();
    }
    auto* canvasHere = static_cast<Canvas*>(parts[kCanvas]);
    // A canvas below another one opens no item of its own; its graphics join the root canvas in
    // hierarchy order.
    if (canvas < 0 && canvasHere) {
      out.canvases.push_back({canvasHere, world, n.layer(), {}, {}});
      out.described.push_back(canvasHere);
      canvas = static_cast<int>(out.canvases.size()) - 1;
    }
    if (auto* r = static_cast<MeshRenderer*>(parts[kMeshRenderer]))
      if (auto* filter = n.GetComponent<MeshFilter>();
          filter && filter->mesh && filter->mesh->vertexCount() > 0) {
        out.meshes.push_back({r, filter->mesh, world, n.layer()});
        out.described.insert(out.described.end(), {r, filter});
      }
    if (auto* light = static_cast<Light*>(parts[kLight])) {
      // The 0 as fourth component leaves the node's position out of the direction; normalizing
      // takes out the scale of the node and its parents.
      out.lights.push_back({light, glm::normalize(Vec3(world * Vec4(kForward, 0)))});
      out.described.push_back(light);
    }
    if (auto* group = static_cast<LODGroup*>(parts[kLodGroup])) {
      out.lodGroups.push_back(group);
      out.described.push_back(group);
    }
    if (auto* camera = static_cast<Camera*>(parts[kCamera]);
        camera && camera->isActiveAndEnabled()) {
      out.cameras.push_back(camera);
      out.described.push_back(camera);
      if (parts[kPostProcessing] && parts[kPostProcessing]->isActiveAndEnabled()) {
        out.postProcessed.push_back(camera);
        out.described.push_back(parts[kPostProcessing]);
      }
    }
    auto* rect = static_cast<RectTransform*>(parts[kRectTransform]);
    if (canvas >= 0 && rect) {
      CanvasItem& into = out.canvases[static_cast<size_t>(canvas)];
      auto* text = static_cast<Text*>(parts[kText]);
      auto* image = static_cast<Image*>(parts[kImage]);
      // A node holds one graphic; a graphic outside every canvas is not drawn.
      if (text || image) {
        // Text goes before image when a node has both, and the image pointer is then stored as
        // null.
        Graphic* g = text ? static_cast<Graphic*>(text) : image;
        auto* shadow = static_cast<Shadow*>(parts[kShadow]);
        into.graphics.push_back(
            {g, text, text ? nullptr : image, shadow, world, rect->rect(), false});
        out.described.push_back(g);
        if (shadow) out.described.push_back(shadow);
      }
      if (auto* d = static_cast<Dropdown*>(parts[kDropdown]); d && d->expanded()) {
        into.openDropdowns.push_back({d, world, rect->rect()});
        out.described.push_back(d);
      }
    }
    if (auto* f = static_cast<InputField*>(parts[kInputField]); f && f->isFocused())
      focusedFields.push_back(f);
    // Children come after their parent, which gives graphics their drawing order: later ones lie
    // on top.
    for (const auto& child : n.children()) Node(*child, world, canvas);
  }
};

void FrameSnapshot::Collect(int width, int height) {
  meshes.clear();
  lights.clear();
  canvases.clear();
  lodGroups.clear();
  postProcessed.clear();
  cameras.clear();
  described.clear();
  screenWidth = width;
  screenHeight = height;
  Walk walk{*this, {}};
  Engine& engine = Engine::Get();
  // Roots start with the identity as parent matrix and outside any canvas.
  for (Scene* scene : engine.allScenes())
    for (const auto& root : scene->roots()) walk.Node(*root, Mat4(1.0f), -1);
  for (InputField* f : walk.focusedFields)
    for (CanvasItem& c : canvases)
      for (GraphicItem& g : c.graphics)
        if (g.text && f->textComponent.get() == g.text) g.caret = true;
  // Cameras draw in order of growing depth, then in hierarchy order.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  CoveredCameras::Drop(cameras, postProcessed);
  // Root canvases among each other: by sorting order, then in hierarchy order.
  std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasItem& a, const CanvasItem& b) {
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
}

// GlRenderer compares this with the last drawn frame's value to tell whether the view is moving.
// Cameras with a target texture are passed over, as they don't move the screen's view.
uint64_t FrameSnapshot::ViewSignature() const {
  SignatureHasher h;
  for (const Camera* c : cameras) {
    if (c->targetTexture) continue;
    h.Add(c->node()->position());
    h.Add(c->node()->rotation());
    h.Add(c->fieldOfView);
    h.Add(c->orthographicSize);
  }
  return h.value();
}

FrameSnapshot::Signatures FrameSnapshot::Sign() const {
  FieldSignature fields;
  // This is the hasher inside `fields`, so values added directly and fields added through `fields`
  // end up in one hash. The order of adding counts.
  SignatureHasher& h = fields.hasher();
  h.Add(screenWidth);
  h.Add(screenHeight);
  h.Add(QualitySettings::lodBias());
  fields.AddAsset(RenderSettings::skybox().get());
  h.Add(RenderSettings::ambientLight());
  h.Add(RenderSettings::ambientIntensity());
  // What the walk worked out: placements, layers, rectangles, the caret.
  for (const MeshItem& m : meshes) {
    h.Add(m.model);
    h.Add(m.layer);
  }
  for (const CanvasItem& c : canvases) {
    h.Add(c.world);
    h.Add(c.layer);
    for (const GraphicItem& g : c.graphics) {
      h.Add(g.world);
      h.Add(g.rect);
      h.Add(g.caret);
    }
    for (const DropdownItem& d : c.openDropdowns) {
      h.Add(d.world);
      h.Add(d.rect);
    }
  }
  // What the components drawn from say of themselves.
  for (Component* c : described) fields.AddComponent(*c);
  Signatures out;
  // Taken before any camera position or light direction is added below.
  out.withoutDrift = fields.value();
  // The drift on top.
  SignatureHasher drift;
  // Starting from the first hash makes `all` follow every change in `withoutDrift`, without a
  // second pass over the components.
  drift.Add(out.withoutDrift);
  for (const Camera* c : cameras) {
    drift.Add(c->node()->position());
    drift.Add(c->node()->rotation());
  }
  for (const LightItem& l : lights) drift.Add(l.forward);
  out.all = drift.value();
  return out;
}

}  // namespace kst
