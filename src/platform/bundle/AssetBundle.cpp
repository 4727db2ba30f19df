#include "platform/bundle/AssetBundle.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/bundle/AssetBundleRequest.h"
#include "platform/bundle/ManifestAsset.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scenefile/AssetLibrary.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/SceneFileLoader.h"

namespace kst {
namespace {

// Bundles in load order. Entries of destroyed bundles expire and are dropped on the next look.
// The tables below are never destroyed: bundles held by other process-wide objects may go at
// exit after them.
std::vector<std::weak_ptr<AssetBundle>>& Registry() {
  static auto* registry = new std::vector<std::weak_ptr<AssetBundle>>();
  return *registry;
}

// Which bundle registered each scene name last: only that one may take the name away again.
std::map<std::string, const AssetBundle*, std::less<>>& SceneOwners() {
  static auto* owners = new std::map<std::string, const AssetBundle*, std::less<>>();
  return *owners;
}

// Files named by a scene or template are looked up by kind in this order: the data kinds first,
// since a tile bundle holds a template and a mesh of the same name.
constexpr std::array kFileKindOrder = {AssetKind::Mesh,    AssetKind::Image,    AssetKind::Text,
                                       AssetKind::Json,    AssetKind::Template, AssetKind::Scene,
                                       AssetKind::Manifest};

// Destroying a loaded object empties it: what still holds it (a copy's mesh filter, a material)
// then shows nothing, as after an unload that takes its objects along.
struct Destroyer {
  std::string_view kind;
  void (*destroy)(Asset&);
};
constexpr std::array kDestroyers = {
    Destroyer{NodeTemplate::kKind, [](Asset& a) { static_cast<NodeTemplate&>(a).root.reset(); }},
    Destroyer{"Mesh", [](Asset& a) { static_cast<Mesh&>(a).Clear(); }},
    Destroyer{"Texture", [](Asset& a) { static_cast<Texture&>(a).Reinitialize(0, 0); }},
};

void DestroyObject(Asset& asset) {
  for (const auto& d : kDestroyers)
    if (d.kind == asset.AssetKind()) d.destroy(asset);
}

// The context of an asset made from one bundle asset: its "file" is that asset's bytes.
class SingleAssetContext final : public AssetContext {
 public:
  SingleAssetContext(const std::string& bundle, const BundleAsset& asset)
      : bundle_(bundle), asset_(asset) {}
  std::shared_ptr<Asset> FindAsset(std::string_view) override { return nullptr; }
  std::optional<std::string> ReadFile(std::string_view) override {
    return std::string(asset_.text());
  }
  void Error(std::string_view key, std::string_view message) override {
    Log::Error(fmt::format("AssetBundle {}: asset {}: {}{}{}", bundle_, asset_.name, key,
                           key.empty() ? "" : " ", message));
  }

 private:
  const std::string& bundle_;
  const BundleAsset& asset_;
};

}  // namespace

struct AssetBundle::TypeEntry {
  BundleAssetType type;
  AssetKind kind;
  std::shared_ptr<Asset> (AssetBundle::*make)(const BundleAsset&);
};

const AssetBundle::TypeEntry* AssetBundle::EntryFor(BundleAssetType type) {
  static constexpr std::array kTypes = {
      TypeEntry{BundleAssetType::NodeTemplate, AssetKind::Template, &AssetBundle::MakeNodeTemplate},
      TypeEntry{BundleAssetType::Mesh, AssetKind::Mesh, &AssetBundle::MakeMesh},
      TypeEntry{BundleAssetType::Texture, AssetKind::Image, &AssetBundle::MakeTexture},
      TypeEntry{BundleAssetType::Manifest, AssetKind::Manifest, &AssetBundle::MakeManifest},
  };
  for (const auto& e : kTypes)
    if (e.type == type) return &e;
  return nullptr;
}

std::shared_ptr<AssetBundle> AssetBundle::Load(std::shared_ptr<const Bundle> contents) {
  KST_ASSERT(contents != nullptr, "AssetBundle::Load: no bundle");
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(contents)));
  Registry().push_back(bundle);
  bundle->RegisterScenes();
  return bundle;
}

AssetBundle::AssetBundle(std::shared_ptr<const Bundle> contents)
    : name_(contents->name()), contents_(std::move(contents)) {}

AssetBundle::~AssetBundle() {
  UnregisterScenes();
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  return contents_ ? contents_->AllScenePaths() : std::vector<std::string>{};
}

void AssetBundle::RegisterScenes() {
  if (!Engine::Exists()) return;
  for (const std::string& scene : contents_->AllScenePaths()) {
    scenes_.push_back(scene);
    SceneOwners()[scene] = this;
    std::weak_ptr<AssetBundle> weak = weak_from_this();
    Engine::Get().RegisterScene(scene, [weak, scene](Scene&) {
      auto self = weak.lock();
      const BundleAsset* asset =
          self && self->contents_ ? self->contents_->Find(scene, AssetKind::Scene) : nullptr;
      if (!asset) {
        Log::Error(fmt::format("Scene {}: its bundle is no longer loaded", scene));
        return;
      }
      SceneFileLoader::Options options;
      options.readFile = [self](const std::string& path) { return self->ReadFile(path); };
      SceneFileLoader(options).LoadText(asset->text(), self->name_ + "/" + scene);
    });
  }
}

void AssetBundle::UnregisterScenes() {
  auto& owners = SceneOwners();
  for (const std::string& scene : scenes_) {
    auto it = owners.find(scene);
    if (it == owners.end() || it->second != this) continue;
    owners.erase(it);
    if (Engine::Exists()) Engine::Get().UnregisterScene(scene);
  }
  scenes_.clear();
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName, BundleAssetType type) {
  if (!contents_) {
    Log::Error(fmt::format("AssetBundle {}: asset {} asked for after the bundle was unloaded",
                           name_, assetName));
    return nullptr;
  }
  const TypeEntry* entry = EntryFor(type);
  KST_ASSERT(entry != nullptr, "AssetBundle::LoadAsset: unknown asset type");
  const BundleAsset* asset = contents_->Find(assetName, entry->kind);
  if (!asset) {
    Log::Error(fmt::format("AssetBundle {}: no {} asset named {}", name_,
                           AssetKindName(entry->kind), assetName));
    return nullptr;
  }
  std::shared_ptr<Asset> made = (this->*entry->make)(*asset);
  if (made) {
    if (made->name.empty()) made->name = asset->name;
    loadedObjects_.push_back(made);
  }
  return made;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view assetName,
                                                                BundleAssetType type) {
  return std::make_shared<AssetBundleRequest>(LoadAsset(assetName, type));
}

size_t AssetBundle::loadedObjectCount() const {
  return static_cast<size_t>(std::count_if(loadedObjects_.begin(), loadedObjects_.end(),
                                           [](const auto& w) { return !w.expired(); }));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!contents_) return;
  UnregisterScenes();
  if (unloadAllLoadedObjects) {
    for (auto& weak : loadedObjects_)
      if (auto object = weak.lock()) DestroyObject(*object);
  }
  loadedObjects_.clear();
  // Dropping the data also gives back its use mark in the download cache.
  contents_.reset();
}

const BundleAsset* AssetBundle::FindFileAsset(std::string_view assetName) const {
  if (!contents_) return nullptr;
  for (AssetKind kind : kFileKindOrder)
    if (const BundleAsset* a = contents_->Find(assetName, kind)) return a;
  return nullptr;
}

std::optional<std::string> AssetBundle::ReadFile(std::string_view path) const {
  std::string_view assetName = path;
  if (assetName.size() > name_.size() && assetName.starts_with(name_) &&
      assetName[name_.size()] == '/') {
    assetName.remove_prefix(name_.size() + 1);
  }
  if (const BundleAsset* a = FindFileAsset(assetName)) return std::string(a->text());
  for (const auto& other : AllLoaded()) {
    if (other.get() == this) continue;
    if (const BundleAsset* a = other->FindFileAsset(assetName)) return std::string(a->text());
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::AllLoaded() {
  auto& registry = Registry();
  std::vector<std::shared_ptr<AssetBundle>> out;
  registry.erase(std::remove_if(registry.begin(), registry.end(),
                                [&out](const std::weak_ptr<AssetBundle>& w) {
                                  auto b = w.lock();
                                  if (!b) return true;
                                  if (b->isLoaded()) out.push_back(std::move(b));
                                  return false;
                                }),
                 registry.end());
  return out;
}

// A template asset is a scene file whose "templates" list holds the template named like the
// asset (its other assets, materials and textures, come along). It is read into a library of its
// own that starts as a copy of the shared one, so that it can use the shared assets without
// adding to them.
std::shared_ptr<Asset> AssetBundle::MakeNodeTemplate(const BundleAsset& asset) {
  AssetLibrary& shared = AssetLibrary::Global();
  AssetLibrary library;
  for (const std::string& n : shared.Names()) library.Add(shared.Find(n));
  // Named apart from the bundle's other files: the template's mesh may share its name.
  const std::string source = name_ + "/" + asset.name + " (template)";
  SceneFileLoader::Options options;
  options.library = &library;
  options.readFile = [this, &source,
                      &asset](const std::string& path) -> std::optional<std::string> {
    if (path == source) return std::string(asset.text());
    return ReadFile(path);
  };
  SceneFileLoader(options).LoadLibraryFile(source);

  std::shared_ptr<NodeTemplate> named;
  std::vector<std::shared_ptr<NodeTemplate>> templates;
  for (const std::string& n : library.Names()) {
    std::shared_ptr<Asset> made = library.Find(n);
    if (made == shared.Find(n)) continue;
    // Everything the file declared counts as loaded from the bundle.
    loadedObjects_.push_back(made);
    if (auto t = std::dynamic_pointer_cast<NodeTemplate>(made)) {
      templates.push_back(t);
      if (n == asset.name) named = t;
    }
  }
  if (!named && templates.size() == 1) named = templates.front();
  if (!named)
    Log::Error(fmt::format("AssetBundle {}: template asset {} declares no template named {}", name_,
                           asset.name, asset.name));
  return named;
}

std::shared_ptr<Asset> AssetBundle::MakeByKind(const char* kind, const BundleAsset& asset) {
  nlohmann::json description = {{"kind", kind}, {"name", asset.name}, {"file", asset.name}};
  SingleAssetContext context(name_, asset);
  return AssetRegistry::Global().Create(kind, description, context);
}

std::shared_ptr<Asset> AssetBundle::MakeMesh(const BundleAsset& asset) {
  return MakeByKind("Mesh", asset);
}

std::shared_ptr<Asset> AssetBundle::MakeTexture(const BundleAsset& asset) {
  return MakeByKind("Texture", asset);
}

std::shared_ptr<Asset> AssetBundle::MakeManifest(const BundleAsset&) {
  if (manifest_) return std::make_shared<ManifestAsset>(*manifest_);
  std::string error;
  auto manifest = AssetBundleManifest::FromBundle(*contents_, error);
  if (!manifest) {
    Log::Error(fmt::format("AssetBundle {}: {}", name_, error));
    return nullptr;
  }
  return std::make_shared<ManifestAsset>(std::move(*manifest));
}

}  // namespace kst
