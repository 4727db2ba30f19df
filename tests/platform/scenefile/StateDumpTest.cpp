/*
 * Checks the JSON state dump of a running engine: its key order, how nodes and component fields
 * are written, sections that the application adds, and the text format. Most tests load a small
 * scene through the fixture, change the engine or the log, then build a dump and compare it with
 * literal JSON. Dumps are held as ordered_json because a plain nlohmann json object sorts its keys
 * and would hide the order under test. A dump is a snapshot, so tests build a new one after each
 * change.
 */
#include "platform/scenefile/StateDump.h"

#include <gtest/gtest.h>

#include "SceneFileTestTypes.h"

namespace kst::test {
namespace {

using nlohmann::ordered_json;

class StateDumpTest : public SceneFileFixture {
 protected:
  // The dump as a script sees it: written to a file and parsed back.
  ordered_json DumpThroughFile() {
    const std::string path = (dir / "dump.json").generic_string();
    EXPECT_TRUE(StateDump::WriteFile(engine, path));
    std::ifstream in(path);
    // Text that isn't valid JSON makes parse throw, which fails the test.
    return ordered_json::parse(in);
  }
  // The result points into the dump passed in, so that dump must outlive it. Null means no node
  // has this path.
  static const ordered_json* NodeAt(const ordered_json& dump, const std::string& path) {
    for (auto& n : dump["nodes"])
      if (n["path"] == path) return &n;
    return nullptr;
  }
};

TEST_F(StateDumpTest, HasTheDocumentedShape) {
  // Lights is inactive and sits under a moved and turned parent, so its local and world values
  // differ. Root is persistent and should come first in the node list.
  LoadText(R"({"nodes": [
    {"name": "Root", "persistent": true, "children": [{"name": "ADO", "components": [
      {"type": "Gadget", "fields": {"flag": true}}]}]},
    {"name": "Globe", "position": [0, 10, 0], "rotation": [0, 90, 0], "layer": 9, "children": [
      {"name": "Lights", "active": false, "position": [1, 0, 0]}]}]})");
  Log::Info("hello");
  Log::Error("trouble");
  // Two steps give frame 2 and time 0.25 + 0.125 = 0.375. Both are exact binary fractions, so no
  // rounding enters the sum.
  engine.Step(0.25f);
  engine.Step(0.125f);

  const ordered_json dump = DumpThroughFile();
  std::vector<std::string> keys;
  for (auto it = dump.begin(); it != dump.end(); ++it) keys.push_back(it.key());
  // Comparing the key list as a vector checks order as well as presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "nodes", "log", "errorLog", "app"}));
  EXPECT_EQ(dump["frame"], 2);
  EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 0.375);
  EXPECT_EQ(dump["log"], ordered_json::array({"hello"}));
  EXPECT_EQ(dump["errorLog"], ordered_json::array({"trouble"}));
  EXPECT_TRUE(dump["app"].is_object());

  // Depth first, the persistent scene first.
  std::vector<std::string> paths;
  for (auto& n : dump["nodes"]) paths.push_back(n["path"]);
  EXPECT_EQ(paths, (std::vector<std::string>{"Root", "Root/ADO", "Globe", "Globe/Lights"}));

  const auto& lights = *NodeAt(dump, "Globe/Lights");
  std::vector<std::string> nodeKeys;
  for (auto it = lights.begin(); it != lights.end(); ++it) nodeKeys.push_back(it.key());
  // Lights has no components, yet the "components" key must still be there, so scripts can read it
  // without a test.
  EXPECT_EQ(nodeKeys, (std::vector<std::string>{"path", "name", "activeSelf", "activeInHierarchy",
                                                "layer", "localPosition", "position",
                                                "localEulerAngles", "components"}));
  EXPECT_EQ(lights["name"], "Lights");
  EXPECT_EQ(lights["activeSelf"], false);
  EXPECT_EQ(lights["activeInHierarchy"], false);
  // The parent has layer 9: a layer is not inherited.
  EXPECT_EQ(lights["layer"], 0);
  // nlohmann compares integers and floating-point numbers by value, so 1 matches 1.0 here.
  EXPECT_EQ(lights["localPosition"], ordered_json::array({1, 0, 0}));
  // Turned 90° about y, the parent carries local +x onto world -z.
  const auto& world = lights["position"];
  // The world position is the parent's (0, 10, 0) plus the turned offset (0, 0, -1). The tolerance
  // absorbs rounding in the rotation.
  EXPECT_NEAR(world[0].get<double>(), 0, 1e-5);
  EXPECT_NEAR(world[1].get<double>(), 10, 1e-5);
  EXPECT_NEAR(world[2].get<double>(), -1, 1e-5);
  const auto& globe = *NodeAt(dump, "Globe");
  EXPECT_EQ(globe["layer"], 9);
  EXPECT_NEAR(globe["localEulerAngles"][1].get<double>(), 90, 1e-3);

  const auto& ado = *NodeAt(dump, "Root/ADO");
  // Stops the test here if the array is empty, since the next line indexes into it.
  ASSERT_EQ(ado["components"].size(), 1u);
  const auto& gadget = ado["components"][0];
  EXPECT_EQ(gadget["type"], "Gadget");
  EXPECT_EQ(gadget["enabled"], true);
  EXPECT_EQ(gadget["fields"]["flag"], true);
}

TEST_F(StateDumpTest, DescribesFieldsWithPathsNamesAndShortNumbers) {
  auto sea = std::make_shared<Swatch>();
  sea->name = "Sea";
  // Must come before loading, because the scene text refers to the asset by the name "Sea".
  library.Add(sea);
  LoadText(R"({
    "templates": [{"name": "Pin"}],
    "nodes": [
      {"name": "Canvas", "children": [{"name": "Button", "components": [{"type": "Beacon"}]}]},
      {"name": "N", "components": [{"type": "Gadget", "enabled": false, "fields": {
        "ratio": 0.1, "count": 3, "label": "x", "offset": [0.1, 0.2, 0.3], "words": ["w"],
        "weights": [0.7], "steps": [1, 2], "mood": 1, "target": "Canvas/Button",
        "peer": null, "targets": ["Canvas", "Canvas/Button"], "swatch": "Sea",
        "swatches": ["Sea", null], "prefab": "Pin"}}]}]})");
  // A reference that failed to resolve would show up in the log, so this stops the test before the
  // fields are compared.
  ASSERT_TRUE(Log::ErrorLines().empty()) << ErrorLog();
  auto* g = engine.Find("N")->GetComponent<Gadget>();
  g->peer = g;  // a component reference shows its node's path

  const ordered_json c = StateDump::DescribeComponent(*g);
  EXPECT_EQ(c["enabled"], false);
  const ordered_json& f = c["fields"];
  // The field is a float. Widened to double, 0.1f would print as 0.10000000149011612, so the
  // comparison is made on the printed text and not on the value.
  EXPECT_EQ(f["ratio"].dump(), "0.1");
  EXPECT_EQ(f["offset"].dump(), "[0.1,0.2,0.3]");
  EXPECT_EQ(f["weights"].dump(), "[0.7]");
  EXPECT_EQ(f["count"], 3);
  // An enum is written as its number: 1 is Mood::Busy.
  EXPECT_EQ(f["mood"], 1);
  EXPECT_EQ(f["label"], "x");
  EXPECT_EQ(f["words"], ordered_json::array({"w"}));
  EXPECT_EQ(f["steps"], ordered_json::array({1, 2}));
  EXPECT_EQ(f["target"], "Canvas/Button");
  EXPECT_EQ(f["peer"], "N");
  EXPECT_EQ(f["targets"], ordered_json::array({"Canvas", "Canvas/Button"}));
  EXPECT_EQ(f["swatch"], "Sea");
  // The null entry keeps its slot, so positions in the array still match those in the vector.
  EXPECT_EQ(f["swatches"], ordered_json::array({"Sea", nullptr}));
  EXPECT_EQ(f["prefab"], "Pin");
  // Field order is the order the component lists them in.
  EXPECT_EQ(f.begin().key(), "flag");

  // A reference to a destroyed node reads as null.
  engine.DestroyImmediate(engine.Find("Canvas/Button"));
  // Needs a fresh description, since the earlier one still holds the old path. The component
  // itself was not changed; its reference now finds no node.
  EXPECT_TRUE(StateDump::DescribeComponent(*g)["fields"]["target"].is_null());
}

TEST_F(StateDumpTest, AppSectionsComeAndGoWithTheirOwners) {
  Node* ado = Node::Create("ADO");
  // The second argument is the owner. This section is tied to the node and disappears with it.
  StateDump::SetSection("ApplicationData", ado, [] { return ordered_json{{"m_SceneName", ""}}; });
  // Without an owner the section stays until it is removed by name. Sections are set through
  // static calls and not on the engine, so the test removes this one before it ends.
  StateDump::SetSection("Build", nullptr, [] { return ordered_json("0.9.1"); });
  ordered_json dump = StateDump::Build(engine);
  EXPECT_EQ(dump["app"]["ApplicationData"]["m_SceneName"], "");
  EXPECT_EQ(dump["app"]["Build"], "0.9.1");

  engine.DestroyImmediate(ado);
  dump = StateDump::Build(engine);
  EXPECT_FALSE(dump["app"].contains("ApplicationData"));
  EXPECT_TRUE(dump["app"].contains("Build"));
  StateDump::RemoveSection("Build");
  EXPECT_TRUE(StateDump::Build(engine)["app"].empty());
}

TEST_F(StateDumpTest, FormattedTextParsesBackToTheSameDocument) {
  // The name holds quotes, a slash and a non-ASCII letter. The slash matters because paths use the
  // same character as separator.
  LoadText(R"({"nodes": [{"name": "A", "children": [{"name": "B \"quoted\" / ü"}]}]})");
  Log::Info("line with \"quotes\"\nand a break");
  // 0xFF can't occur in UTF-8. The space after it ends the hex escape in the literal.
  Log::Error(std::string("bad byte \xff here"));
  const ordered_json dump = StateDump::Build(engine);
  const std::string text = StateDump::Format(dump);
  const ordered_json back = ordered_json::parse(text);
  EXPECT_EQ(back["nodes"], dump["nodes"]);
  EXPECT_EQ(back["log"], dump["log"]);
  // Invalid UTF-8 is replaced, not fatal.
  EXPECT_EQ(back["errorLog"][0], "bad byte \xEF\xBF\xBD here");
  // One node per line.
  EXPECT_NE(text.find("\n    {\"path\":\"A/B"), std::string::npos) << text;
}

TEST_F(StateDumpTest, UnwritablePathIsLogged) {
  const std::string path = (dir / "no-such-dir" / "dump.json").generic_string();
  // WriteFile doesn't create the missing parent directory; it returns false and names the path in
  // the log.
  EXPECT_FALSE(StateDump::WriteFile(engine, path));
  EXPECT_TRUE(ErrorLogHas("State dump: can't write " + path)) << ErrorLog();
}

}  // namespace
}  // namespace kst::test
