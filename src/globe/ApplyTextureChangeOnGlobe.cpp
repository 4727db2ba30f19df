// Copying the textures of a material library into the globe's working materials.
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "globe/GlobeLibraryLayout.h"
#include "globe/MaterialLibrary.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

using Layout = GlobeLibraryLayout;

constexpr Vec4 kBlack{0, 0, 0, 1};
constexpr Vec4 kWhite{1, 1, 1, 1};

using MaterialList = std::vector<std::shared_ptr<Material>>;

// The lists a layout reads from, checked before anything changes so that a bad library leaves
// the globe as it was.
struct Sources {
  const MaterialList* library = nullptr;
  const MaterialList* base = nullptr;
  std::shared_ptr<Texture> specNull;
};

size_t Size(const MaterialList* list) {
  return list ? list->size() : 0;
}

// Empty when `kind` can be applied from `sources`, else what is missing.
std::string Check(const Layout::Kind& kind, const Sources& sources) {
  if (Size(sources.library) < static_cast<size_t>(kind.requiredEntries))
    return "needs " + std::to_string(kind.requiredEntries) + " materials";
  const int base = Layout::RequiredBaseEntries(kind);
  if (base > 0 && Size(sources.base) < static_cast<size_t>(base))
    return "needs a base library of " + std::to_string(base) + " materials";
  for (const Layout::TextureCopy& c : kind.copies) {
    const auto entry = static_cast<size_t>(c.entry);
    switch (c.source) {
      case Layout::Source::Library:
        if (!(*sources.library)[entry]) return "has no material in entry " + std::to_string(entry);
        break;
      case Layout::Source::Base:
        if (!(*sources.base)[entry])
          return "needs a material in entry " + std::to_string(entry) + " of the base library";
        break;
      case Layout::Source::SpecNull:
        if (!sources.specNull) return "needs SpecNullTexture (made by the globe material set-up)";
        break;
    }
  }
  return {};
}

}  // namespace

void ApplicationData::ApplyTextureChangeOnGlobe(Node* go) {
  const std::shared_ptr<Material> targets[] = {GlobeMat1,      GlobeMat2,      GlobeLightMat1,
                                               GlobeLightMat2, GlobeCloudMat1, GlobeCloudMat2};
  for (const auto& t : targets) {
    if (!t) {
      Log::Error("ApplyTextureChangeOnGlobe: the globe's working materials are not made yet");
      return;
    }
  }

  // The kinds that apply: the built-in library without a node, else every kind whose mark the
  // node name contains (library names are chosen so that exactly one matches).
  std::vector<const Layout::Kind*> kinds;
  const std::string name = go ? go->name() : std::string("the built-in library");
  Sources sources;
  sources.specNull = SpecNullTexture;
  // After a change back to 2K the base library applied last is gone; the built-in library then
  // gives the styles their specular and normal maps.
  MaterialLibrary* base =
      BaseMaterialLibrary ? BaseMaterialLibrary.get() : BaseMaterialLibrary2K.get();
  if (!go) {
    kinds.push_back(&Layout::BuiltIn());
    sources.library = BaseMaterialLibrary2K ? &BaseMaterialLibrary2K->MaterialList : nullptr;
  } else {
    auto* library = go->GetComponent<MaterialLibrary>();
    if (!library) {
      Log::Error("ApplyTextureChangeOnGlobe: " + name + " carries no MaterialLibrary");
      return;
    }
    sources.library = &library->MaterialList;
    for (const Layout::Kind& kind : Layout::NodeKinds())
      if (name.find(kind.nameMark) != std::string::npos) kinds.push_back(&kind);
    // A base library is the base for the kinds after it.
    for (const Layout::Kind* kind : kinds)
      if (kind->resolution) base = library;
  }
  sources.base = base ? &base->MaterialList : nullptr;
  for (const Layout::Kind* kind : kinds) {
    if (std::string problem = Check(*kind, sources); !problem.empty()) {
      Log::Error("ApplyTextureChangeOnGlobe: " + name + " " + problem);
      return;
    }
  }

  const auto texture = [&](const Layout::TextureCopy& c) -> std::shared_ptr<Texture> {
    switch (c.source) {
      case Layout::Source::Library:
        return (*sources.library)[static_cast<size_t>(c.entry)]->GetTexture(c.property);
      case Layout::Source::Base:
        return (*sources.base)[static_cast<size_t>(c.entry)]->GetTexture(c.property);
      case Layout::Source::SpecNull:
        return sources.specNull;
    }
    return nullptr;
  };
  Material* surfaces[] = {GlobeMat1.get(), GlobeMat2.get()};
  for (const Layout::Kind* kind : kinds) {
    if (kind->resolution) {
      BaseResolution = static_cast<ActiveGlobalTextureResolution>(*kind->resolution);
      if (go) BaseMaterialLibrary = go->GetComponent<MaterialLibrary>();
    }
    for (const Layout::TextureCopy& c : kind->copies)
      targets[static_cast<size_t>(c.target)]->SetTexture(c.property, texture(c));
    for (Material* m : surfaces) {
      m->SetFloat("_GlossMapScale", kind->gloss);
      m->SetFloat("_Glossiness", kind->gloss);
      if (kind->blackSpecColor) m->SetColor("_SpecColor", kBlack);
    }
  }
  for (Material* m : surfaces) m->SetColor("_MainColor", kWhite);
  if (gc && !kinds.empty()) gc->ShowAppliedGlobeStyle(kinds.back()->style);
}

Node* ApplicationData::OnMaterialLibraryLoaded(const NodeTemplate& library) {
  Node* instance = library.Instantiate();
  if (!instance) return nullptr;
  // A library stays loaded, as the globe does, until a change of style or resolution destroys
  // it: scene loads (a region, the return to the menu) leave it alone.
  Engine::Get().MakePersistent(instance);
  if (instance->name().find("MatLibrary_") != std::string::npos)
    ApplyTextureChangeOnGlobe(instance);
  return instance;
}

}  // namespace kst
