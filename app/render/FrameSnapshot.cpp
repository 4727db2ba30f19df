#include "app/render/FrameSnapshot.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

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
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace kst {
namespace {

// FNV-1a taken eight bytes at a time (the tail byte by byte): the signature is worked out every
// frame, so it has to be quick; it only has to tell frames apart, not resist anyone.
class Hasher {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      h_ = (h_ ^ word) * 0x100000001b3ull;
    }
    for (; i < size; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
  }
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  void Add(std::string_view s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
  void Add(const std::string& s) { Add(std::string_view(s)); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

void AddTexture(Hasher& h, const Texture* t) {
  h.Add(t);
  if (t) h.Add(t->version());
}

// By content, not by version: the logic sets some properties every frame to the value they have
// (the sky's rotation while the sun stands still), and that must not count as a change.
void AddMaterial(Hasher& h, const Material* m) {
  h.Add(m);
  if (!m) return;
  h.Add(m->shader());
  for (const auto& [name, value] : m->floats()) {
    h.Add(name);
    h.Add(value);
  }
  for (const auto& [name, value] : m->colors()) {
    h.Add(name);
    h.Add(value);
  }
  // A texture's pixels change without the material knowing.
  for (const auto& [name, texture] : m->textures()) {
    h.Add(name);
    AddTexture(h, texture.get());
  }
}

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
    kOther = kKindCount
  };

  FrameSnapshot& out;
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
    static std::unordered_map<const char*, Kind> byPointer;
    const char* name = c.TypeName();
    if (auto it = byPointer.find(name); it != byPointer.end()) return it->second;
    auto it = byName.find(std::string_view(name));
    const Kind kind = it == byName.end() ? kOther : it->second;
    byPointer.emplace(name, kind);
    return kind;
  }

  void Node(kst::Node& n, const Mat4& parentWorld, int canvas) {
    if (!n.activeSelf()) return;
    const Mat4 world = parentWorld * LocalMatrix(n);
    std::array<Component*, kKindCount> parts{};
    for (const auto& component : n.components()) {
      const Kind kind = KindOf(*component);
      if (kind != kOther && !parts[kind] && component->enabled()) parts[kind] = component.get();
    }
    auto* canvasHere = static_cast<Canvas*>(parts[kCanvas]);
    if (canvas < 0 && canvasHere) {
      out.canvases.push_back({canvasHere, world, n.layer(), {}, {}});
      canvas = static_cast<int>(out.canvases.size()) - 1;
    }
    if (auto* r = static_cast<MeshRenderer*>(parts[kMeshRenderer]))
      if (auto* filter = n.GetComponent<MeshFilter>();
          filter && filter->mesh && filter->mesh->vertexCount() > 0)
        out.meshes.push_back({r, filter->mesh, world, n.layer()});
    if (auto* light = static_cast<Light*>(parts[kLight]))
      out.lights.push_back({light, glm::normalize(Vec3(world * Vec4(kForward, 0)))});
    if (parts[kLodGroup]) out.lodGroups.push_back(static_cast<LODGroup*>(parts[kLodGroup]));
    if (auto* camera = static_cast<Camera*>(parts[kCamera]);
        camera && camera->isActiveAndEnabled()) {
      out.cameras.push_back(camera);
      if (parts[kPostProcessing] && parts[kPostProcessing]->isActiveAndEnabled())
        out.postProcessed.push_back(camera);
    }
    auto* rect = static_cast<RectTransform*>(parts[kRectTransform]);
    if (canvas >= 0 && rect) {
      CanvasItem& into = out.canvases[static_cast<size_t>(canvas)];
      auto* text = static_cast<Text*>(parts[kText]);
      auto* image = static_cast<Image*>(parts[kImage]);
      // A node holds one graphic; a graphic outside every canvas is not drawn.
      if (text || image) {
        Graphic* g = text ? static_cast<Graphic*>(text) : image;
        into.graphics.push_back({g, text, text ? nullptr : image,
                                 static_cast<Shadow*>(parts[kShadow]), world, rect->rect(), false});
      }
      if (auto* d = static_cast<Dropdown*>(parts[kDropdown]); d && d->expanded())
        into.openDropdowns.push_back({d, world, rect->rect()});
    }
    if (auto* f = static_cast<InputField*>(parts[kInputField]); f && f->isFocused())
      focusedFields.push_back(f);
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
  screenWidth = width;
  screenHeight = height;
  Walk walk{*this, {}};
  Engine& engine = Engine::Get();
  for (Scene* scene : engine.allScenes())
    for (const auto& root : scene->roots()) walk.Node(*root, Mat4(1.0f), -1);
  for (InputField* f : walk.focusedFields)
    for (CanvasItem& c : canvases)
      for (GraphicItem& g : c.graphics)
        if (g.text && f->textComponent.get() == g.text) g.caret = true;
  // Cameras draw in order of growing depth, then in hierarchy order.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Root canvases among each other: by sorting order, then in hierarchy order.
  std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasItem& a, const CanvasItem& b) {
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
}

uint64_t FrameSnapshot::ViewSignature() const {
  Hasher h;
  for (const Camera* c : cameras) {
    if (c->targetTexture) continue;
    h.Add(c->node()->position());
    h.Add(c->node()->rotation());
    h.Add(c->fieldOfView);
    h.Add(c->orthographicSize);
  }
  return h.value();
}

uint64_t FrameSnapshot::Hash(bool drift) const {
  Hasher h;
  h.Add(screenWidth);
  h.Add(screenHeight);
  h.Add(QualitySettings::lodBias());
  const auto sky = RenderSettings::skybox();
  AddMaterial(h, sky.get());
  h.Add(RenderSettings::ambientLight());
  h.Add(RenderSettings::ambientIntensity());
  for (const Camera* c : cameras) {
    h.Add(c);
    if (drift) {
      h.Add(c->node()->position());
      h.Add(c->node()->rotation());
    }
    h.Add(c->orthographic);
    h.Add(c->fieldOfView);
    h.Add(c->orthographicSize);
    h.Add(c->nearClipPlane);
    h.Add(c->farClipPlane);
    h.Add(c->clearFlags);
    h.Add(c->backgroundColor);
    h.Add(c->cullingMask);
    h.Add(c->depth);
    h.Add(c->targetTexture.get());
  }
  for (const Camera* c : postProcessed) h.Add(c);
  for (const LightItem& l : lights) {
    h.Add(l.light);
    if (drift) h.Add(l.forward);
    h.Add(l.light->type);
    h.Add(l.light->color);
    h.Add(l.light->intensity);
    h.Add(l.light->cullingMask);
  }
  for (const LODGroup* g : lodGroups) {
    h.Add(g);
    h.Add(g->size);
    h.Add(g->localReferencePoint);
    h.Add(g->lodCount());
  }
  for (const MeshItem& m : meshes) {
    h.Add(m.renderer);
    h.Add(m.mesh.get());
    h.Add(m.mesh->version());
    h.Add(m.model);
    h.Add(m.layer);
    for (const auto& material : m.renderer->sharedMaterials()) AddMaterial(h, material.get());
  }
  for (const CanvasItem& c : canvases) {
    h.Add(c.canvas);
    h.Add(c.world);
    h.Add(c.layer);
    h.Add(c.canvas->renderMode);
    h.Add(c.canvas->worldCamera.get());
    h.Add(c.canvas->planeDistance);
    h.Add(c.canvas->scaleFactor);
    for (const GraphicItem& g : c.graphics) {
      h.Add(g.graphic);
      h.Add(g.world);
      h.Add(g.rect);
      h.Add(g.graphic->color);
      h.Add(g.caret);
      if (const Text* t = g.text) {
        h.Add(t->text);
        h.Add(t->symbol);
        h.Add(t->font);
        h.Add(t->fontSize);
        h.Add(t->fontStyle);
        h.Add(t->alignment);
        h.Add(t->supportRichText);
        h.Add(t->resizeTextForBestFit);
        h.Add(t->resizeTextMinSize);
        h.Add(t->resizeTextMaxSize);
        h.Add(t->lineSpacing);
        h.Add(t->horizontalOverflow);
        h.Add(t->verticalOverflow);
      }
      if (const Image* i = g.image) {
        AddTexture(h, i->sprite.get());
        h.Add(i->type);
        h.Add(i->fillMethod);
        h.Add(i->fillOrigin);
        h.Add(i->fillAmount());
        h.Add(i->preserveAspect);
      }
      if (const Shadow* s = g.shadow) {
        h.Add(s->effectColor);
        h.Add(s->effectDistance);
        h.Add(s->useGraphicAlpha);
      }
    }
    for (const DropdownItem& d : c.openDropdowns) {
      h.Add(d.dropdown);
      h.Add(d.world);
      h.Add(d.rect);
      h.Add(d.dropdown->value());
      for (const DropdownOption& o : d.dropdown->options) h.Add(o.text);
    }
  }
  return h.value();
}

}  // namespace kst
