/*
 * Shared ground for tests that load scene files: a small asset type, two component types and a
 * fixture that ties them to a loader. A test writes or passes JSON text, the loader looks types up
 * in the fixture's registries and assets in its library, and the test then inspects the engine's
 * nodes or the log. The log is process-wide, so the fixture empties it before and after each test.
 * The loader options hold pointers to the fixture's own members and work only while the fixture
 * lives.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scenefile/AssetLibrary.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "support/TempDir.h"

namespace kst::test {

// A test asset: a colour, optionally based on another swatch and with a label read from a file.
class Swatch final : public Asset {
 public:
  const char* AssetKind() const override { return "Swatch"; }
  Vec4 color{1};
  std::shared_ptr<Asset> base;
  std::string label;

  // Null means the asset could not be made. A colour of the wrong shape is reported through the
  // context under its key, while an absent key simply leaves the default, so an empty object gives
  // a valid swatch with colour 1 and no label.
  static std::shared_ptr<Asset> FromSceneFile(const nlohmann::json& d, AssetContext& context) {
    auto s = std::make_shared<Swatch>();
    if (auto it = d.find("color"); it != d.end()) {
      if (!it->is_array() || it->size() != 4) {
        context.Error("color", "expected 4 numbers");
        return nullptr;
      }
      for (int i = 0; i < 4; ++i) s->color[i] = (*it)[i].get<float>();
    }
    if (auto it = d.find("base"); it != d.end())
      s->base = context.FindAsset(it->get<std::string>());
    if (auto it = d.find("labelFile"); it != d.end()) {
      auto text = context.ReadFile(it->get<std::string>());
      // A label file that can't be read fails the whole asset rather than leaving the label empty.
      if (!text) return nullptr;
      s->label = *text;
    }
    return s;
  }
};

enum class Mood { Calm, Busy, Gone };

// A component with a field of every kind that scene files and the dump know.
class Gadget final : public Component {
  KST_COMPONENT(Gadget)
 public:
  bool flag = false;
  int count = 0;
  float ratio = 0;
  double precise = 0;
  std::string label;
  Vec2 size{0};
  Vec3 offset{0};
  Vec4 tint{0};
  std::vector<std::string> words;
  std::vector<float> weights;
  std::vector<int> steps;
  Mood mood = Mood::Calm;
  Ref<Node> target;
  Ref<Gadget> peer;
  std::vector<Ref<Node>> targets;
  std::shared_ptr<Swatch> swatch;
  std::vector<std::shared_ptr<Swatch>> swatches;
  std::shared_ptr<NodeTemplate> prefab;

  // What Awake saw: the target's name, and whether the node "Later" existed in the scene.
  std::string targetAtAwake = "(not awake)";
  bool sawLaterAtAwake = false;

  // The names are the keys used in scene files and in the dump, and the calling order becomes the
  // key order of the dump. The two Awake records below are left out, so neither loading nor
  // dumping touches them.
  void Fields(FieldVisitor& v) override {
    Visit(v, "flag", flag);
    Visit(v, "count", count);
    Visit(v, "ratio", ratio);
    Visit(v, "precise", precise);
    Visit(v, "label", label);
    Visit(v, "size", size);
    Visit(v, "offset", offset);
    Visit(v, "tint", tint);
    Visit(v, "words", words);
    Visit(v, "weights", weights);
    Visit(v, "steps", steps);
    Visit(v, "mood", mood);
    Visit(v, "target", target);
    Visit(v, "peer", peer);
    Visit(v, "targets", targets);
    Visit(v, "swatch", swatch);
    Visit(v, "swatches", swatches);
    Visit(v, "prefab", prefab);
  }
  void Awake() override {
    // An empty string means Awake ran without a target, which stays distinct from the initial
    // "(not awake)".
    targetAtAwake = target ? target->name() : "";
    sawLaterAtAwake = Engine::Get().Find("Later") != nullptr;
  }
};

// A second component type, for component references that must pick the right type.
class Beacon final : public Component {
  KST_COMPONENT(Beacon)
 public:
  std::string signal;
  void Fields(FieldVisitor& v) override { Visit(v, "signal", signal); }
};

// A fresh engine, registries that know the test types, a private asset library, and a temporary
// directory for scene files.
class SceneFileFixture : public ::testing::Test {
 protected:
  SceneFileFixture() {
    Log::SetEcho(false);
    Log::Clear();
    components.Add<Gadget>();
    components.Add<Beacon>();
    assetKinds.Add("Swatch", &Swatch::FromSceneFile);
    // The options keep addresses, not copies, so a test may still add types or assets to these
    // members after construction.
    options.components = &components;
    options.assetKinds = &assetKinds;
    options.library = &library;
  }
  ~SceneFileFixture() override { Log::Clear(); }

  std::string Write(const std::string& relative, const std::string& text) {
    const auto path = dir / relative;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before its path is returned. Binary mode keeps line breaks as given.
    std::ofstream(path, std::ios::binary) << text;
    return path.generic_string();
  }
  // Nothing is written to disk here. The name only gives the text a path inside the temporary
  // directory.
  SceneFileLoader::Result LoadText(const std::string& text, const std::string& name = "test.json") {
    return SceneFileLoader(options).LoadText(text, (dir / name).generic_string());
  }
  bool ErrorLogHas(const std::string& part) const {
    for (auto& line : Log::ErrorLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::string ErrorLog() const {
    std::string all;
    for (auto& line : Log::ErrorLines()) all += line + "\n";
    return all;
  }

  Engine engine;
  ComponentRegistry components;
  AssetRegistry assetKinds;
  AssetLibrary library;
  SceneFileLoader::Options options;
  TempDir temp;
  // Bound to the path of temp, so temp must stay declared above it.
  const std::filesystem::path& dir = temp.path();
};

}  // namespace kst::test
