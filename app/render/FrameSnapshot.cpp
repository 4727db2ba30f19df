#include "app/render/FrameSnapshot.h"

#include <algorithm>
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

void AddMaterial(Hasher& h, const Material* m) {
  h.Add(m);
  if (!m) return;
  h.Add(m->version());
  // A texture's pixels change without the material knowing.
  for (const auto& [name, texture] : m->textures()) AddTexture(h, texture.get());
}

Mat4 LocalMatrix(const Node& n) {
  return glm::scale(
      glm::translate(Mat4(1.0f), n.localPosition()) * glm::mat4_cast(n.localRotation()),
      n.localScale());
}

}  // namespace

// The walk down the scene graph: every component type that draws has its handler.
struct FrameSnapshot::Walk {
  FrameSnapshot& out;
  std::vector<InputField*> focusedFields;

  struct Place {
    Node* node;
    const Mat4& world;
    int canvas;  // index into out.canvases, or -1 outside canvases
  };
  using Handler = void (Walk::*)(Component&, const Place&);

  // By type name (the text: the same name may sit at different addresses in different files).
  static const std::unordered_map<std::string_view, Handler>& Handlers() {
    static const std::unordered_map<std::string_view, Handler> table = {
        {MeshRenderer::kTypeName, &Walk::OnMeshRenderer},
        {Light::kTypeName, &Walk::OnLight},
        {LODGroup::kTypeName, &Walk::OnLodGroup},
        {Text::kTypeName, &Walk::OnGraphic},
        {Image::kTypeName, &Walk::OnGraphic},
        {Dropdown::kTypeName, &Walk::OnDropdown},
        {InputField::kTypeName, &Walk::OnInputField},
    };
    return table;
  }

  void Node(kst::Node& n, const Mat4& parentWorld, int canvas) {
    if (!n.activeSelf()) return;
    const Mat4 world = parentWorld * LocalMatrix(n);
    if (canvas < 0)
      if (auto* c = n.GetComponent<Canvas>(); c && c->enabled()) {
        out.canvases.push_back({c, world, n.layer(), {}, {}});
        canvas = static_cast<int>(out.canvases.size()) - 1;
      }
    const Place place{&n, world, canvas};
    const auto& handlers = Handlers();
    for (const auto& component : n.components()) {
      if (!component->enabled()) continue;
      auto it = handlers.find(std::string_view(component->TypeName()));
      if (it != handlers.end()) (this->*it->second)(*component, place);
    }
    for (const auto& child : n.children()) Node(*child, world, canvas);
  }

  void OnMeshRenderer(Component& c, const Place& p) {
    auto* filter = p.node->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->vertexCount() == 0) return;
    out.meshes.push_back({static_cast<MeshRenderer*>(&c), filter->mesh, p.world, p.node->layer()});
  }
  void OnLight(Component& c, const Place& p) {
    out.lights.push_back(
        {static_cast<Light*>(&c), glm::normalize(Vec3(p.world * Vec4(kForward, 0)))});
  }
  void OnLodGroup(Component& c, const Place&) {
    out.lodGroups.push_back(static_cast<LODGroup*>(&c));
  }
  void OnGraphic(Component& c, const Place& p) {
    if (p.canvas < 0) return;  // a graphic outside every canvas is not drawn
    auto* g = static_cast<Graphic*>(&c);
    RectTransform* rt = p.node->GetComponent<RectTransform>();
    if (!rt) return;
    Shadow* shadow = p.node->GetComponent<Shadow>();
    if (shadow && !shadow->enabled()) shadow = nullptr;
    out.canvases[static_cast<size_t>(p.canvas)].graphics.push_back(
        {g, dynamic_cast<Text*>(g), dynamic_cast<Image*>(g), shadow, p.world, rt->rect(), false});
  }
  void OnDropdown(Component& c, const Place& p) {
    auto* d = static_cast<Dropdown*>(&c);
    RectTransform* rt = p.node->GetComponent<RectTransform>();
    if (p.canvas < 0 || !d->expanded() || !rt) return;
    out.canvases[static_cast<size_t>(p.canvas)].openDropdowns.push_back({d, p.world, rt->rect()});
  }
  void OnInputField(Component& c, const Place&) {
    auto* f = static_cast<InputField*>(&c);
    if (f->isFocused()) focusedFields.push_back(f);
  }
};

void FrameSnapshot::Collect(int width, int height) {
  meshes.clear();
  lights.clear();
  canvases.clear();
  lodGroups.clear();
  postProcessed.clear();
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
  cameras = Camera::allCameras();
  for (Camera* cam : cameras)
    if (auto* pp = cam->GetComponent<PostProcessing>(); pp && pp->isActiveAndEnabled())
      postProcessed.push_back(cam);
  // Root canvases among each other: by sorting order, then in hierarchy order.
  std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasItem& a, const CanvasItem& b) {
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
}

uint64_t FrameSnapshot::Signature() const {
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
    h.Add(c->node()->position());
    h.Add(c->node()->rotation());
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
    h.Add(l.forward);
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
