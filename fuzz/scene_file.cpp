// Loads arbitrary bytes as a scene file (as a content bundle could deliver one), with a component
// that has a field of every kind, then writes the state dump of the result.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scenefile/AssetLibrary.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/scenefile/StateDump.h"

namespace {

using namespace kst;

// An asset without data of its own, so that the fields plain and plains of Everything have a kind
// to refer to.
class Plain final : public Asset {
 public:
  const char* AssetKind() const override { return "Plain"; }
};

// Each member is visited in Fields under its own name, and that name is the text a scene file uses
// for it. A new kind of field needs both a member and a Visit line, or no input reaches it.
class Everything final : public Component {
  KST_COMPONENT(Everything)
 public:
  bool b = false;
  int i = 0;
  float f = 0;
  double d = 0;
  std::string s;
  Vec2 v2{0};
  Vec3 v3{0};
  Vec4 v4{0};
  std::vector<std::string> ss;
  std::vector<float> fs;
  std::vector<int> is;
  Ref<Node> node;
  Ref<Everything> peer;
  std::vector<Ref<Node>> nodes;
  std::shared_ptr<Plain> plain;
  std::vector<std::shared_ptr<Plain>> plains;
  std::shared_ptr<NodeTemplate> prefab;
  void Fields(FieldVisitor& v) override {
    Visit(v, "b", b);
    Visit(v, "i", i);
    Visit(v, "f", f);
    Visit(v, "d", d);
    Visit(v, "s", s);
    Visit(v, "v2", v2);
    Visit(v, "v3", v3);
    Visit(v, "v4", v4);
    Visit(v, "ss", ss);
    Visit(v, "fs", fs);
    Visit(v, "is", is);
    Visit(v, "node", node);
    Visit(v, "peer", peer);
    Visit(v, "nodes", nodes);
    Visit(v, "plain", plain);
    Visit(v, "plains", plains);
    Visit(v, "prefab", prefab);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Log::SetEcho(false);
  Log::Clear();
  static ComponentRegistry components;
  static AssetRegistry assets;
  // The registries are static and outlive a single input, so the types are added on the first call
  // and found again on later ones.
  if (!components.Has("Everything")) {
    components.Add<Everything>();
    assets.Add("Plain", [](const nlohmann::json& d, AssetContext& context) {
      // The type is tested before get, because nlohmann's get<std::string> throws on a value of
      // another type, such as a number.
      if (d.contains("base") && d["base"].is_string())
        context.FindAsset(d["base"].get<std::string>());
      return std::make_shared<Plain>();
    });
  }
  AssetLibrary library;
  SceneFileLoader::Options options;
  options.components = &components;
  options.assetKinds = &assets;
  options.library = &library;
  // Every included file is the same small file that includes another.
  options.readFile = [](const std::string& path) -> std::optional<std::string> {
    // The answer depends on the path's length alone: an 8-character path yields an include of
    // "x/8.json", itself 8 characters long, so a file can include itself. The limit of 200 ends a
    // chain whose paths keep growing.
    if (path.size() > 200) return std::nullopt;
    return R"({"nodes": [{"name": "Inc"}], "include": ["x/)" + std::to_string(path.size()) +
           R"(.json"]})";
  };
  Engine engine;
  // The result is not looked at, so a refused text also goes on to the step and the dump.
  SceneFileLoader(options).LoadText(std::string_view(reinterpret_cast<const char*>(data), size),
                                    "fuzz/main.json");
  engine.Step(1 / 30.0f);
  (void)StateDump::Format(StateDump::Build(engine));
  return 0;
}
