/*
 * Checks how JSON scene files become nodes, components, templates and assets, and what is logged
 * when the data is bad. Most tests write files or pass text through the fixture, load with its
 * options, then compare the returned result with what the engine can find. They pin down an order:
 * nodes are built, included files are merged in, references are linked and assignments applied,
 * and only then does Awake run. Bad data goes through a table of cases run by one parameterised
 * test, which checks both the logged place and what survives. The later tests cover nesting depth,
 * missing files, a custom file reader and the splitting of component paths.
 */
#include "platform/scenefile/SceneFileLoader.h"

#include <gtest/gtest.h>

#include "SceneFileTestTypes.h"
#include "platform/core/BuildSettings.h"
#include "platform/scenefile/ScenePath.h"

namespace kst::test {
namespace {

using SceneFileLoaderTest = SceneFileFixture;

// Compares by component with a small tolerance, since positions and angles that went through a
// transform carry float rounding and would fail an exact comparison.
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(SceneFileLoaderTest, BuildsNodesWithPlacementActivationAndLayers) {
  auto r = LoadText(R"({
    "nodes": [
      {"name": "Globe", "position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [2, 2, 2],
       "layer": 9, "children": [
         {"name": "Clouds", "active": false, "position": [0, 1, 0]},
         {"name": "Lights"}]},
      {"name": "Sun"}
    ]})");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  // Only top nodes are returned here: Globe and Sun. Clouds and Lights are reached through their
  // parent.
  ASSERT_EQ(r.nodes.size(), 2u);
  Node* globe = r.nodes[0];
  EXPECT_EQ(globe->name(), "Globe");
  EXPECT_EQ(globe->scene(), &engine.activeScene());
  EXPECT_EQ(globe->layer(), 9);
  ExpectNear(globe->localPosition(), {1, 2, 3});
  ExpectNear(globe->localEulerAngles(), {10, 20, 30});
  ExpectNear(globe->localScale(), {2, 2, 2});
  ASSERT_EQ(globe->childCount(), 2u);
  Node* clouds = globe->child(0);
  EXPECT_EQ(clouds->path(), "Globe/Clouds");
  EXPECT_FALSE(clouds->activeSelf());
  // Lights says nothing about being active, so this checks that nodes are active by default.
  EXPECT_TRUE(globe->child(1)->activeInHierarchy());
  // The child's world position goes through the parent's scale and rotation.
  ExpectNear(clouds->position(), globe->TransformPoint({0, 1, 0}));
  // Roots keep the order of the file, so the last one declared is the last in the scene.
  EXPECT_EQ(engine.activeScene().roots().back()->name(), "Sun");
}

// One Gadget carries a field of each readable kind, so a reader that breaks fails here on its own
// line.
TEST_F(SceneFileLoaderTest, ReadsEveryKindOfField) {
  auto r = LoadText(R"({"nodes": [{"name": "N", "components": [{"type": "Gadget",
    "enabled": false, "fields": {
      "flag": true, "count": -7, "ratio": 0.25, "precise": 1e-9, "label": "Zürich",
      "size": [1, 2], "offset": [1, 2, 3], "tint": [0.1, 0.2, 0.3, 1], "words": ["a", "b"],
      "weights": [0.5, 1.5], "steps": [3, 2, 1], "mood": 2}}]}]})");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  ASSERT_EQ(r.nodes.size(), 1u);
  auto* g = r.nodes[0]->GetComponent<Gadget>();
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->enabled());
  EXPECT_TRUE(g->flag);
  EXPECT_EQ(g->count, -7);
  EXPECT_FLOAT_EQ(g->ratio, 0.25f);
  // Compared as a double: reading the number through a float would change its later digits and
  // fail.
  EXPECT_DOUBLE_EQ(g->precise, 1e-9);
  EXPECT_EQ(g->label, "Zürich");
  EXPECT_EQ(g->size, Vec2(1, 2));
  EXPECT_EQ(g->offset, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(g->tint.x, 0.1f);
  EXPECT_EQ(g->words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(g->weights, (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(g->steps, (std::vector<int>{3, 2, 1}));
  // The enum is written as its number in the file: 2 must arrive as Mood::Gone.
  EXPECT_EQ(g->mood, Mood::Gone);
}

// User comes before Later in the file but refers to a node inside it. That works only if linking
// waits until the whole tree has been built.
TEST_F(SceneFileLoaderTest, LinksReferencesByPathBeforeAnyComponentWakes) {
  auto r = LoadText(R"({"nodes": [
    {"name": "Canvas", "children": [{"name": "Panel", "children": [
      {"name": "Button", "components": [{"type": "Beacon"}, {"type": "Gadget",
        "fields": {"label": "b"}}]}]}]},
    {"name": "User", "components": [{"type": "Gadget", "fields": {
      "target": "Later/Deep",
      "peer": "Canvas/Panel/Button:Gadget",
      "targets": ["Canvas", null, "Canvas/Panel/Button", ""]}}]},
    {"name": "ByNodeOnly", "components": [{"type": "Gadget", "fields": {
      "peer": "Canvas/Panel/Button"}}]},
    {"name": "Later", "children": [{"name": "Deep"}]}
  ]})");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  Node* button = engine.Find("Canvas/Panel/Button");
  ASSERT_NE(button, nullptr);
  auto* user = engine.Find("User")->GetComponent<Gadget>();
  EXPECT_EQ(user->target.get(), engine.Find("Later/Deep"));
  // Button holds a Beacon before its Gadget, so the lookup has to go by type and can't just take
  // the first component.
  EXPECT_EQ(user->peer.get(), button->GetComponent<Gadget>());
  // A null entry keeps its slot, so the list is as long as in the file and the later entries keep
  // their index.
  ASSERT_EQ(user->targets.size(), 4u);
  EXPECT_EQ(user->targets[0].get(), engine.Find("Canvas"));
  EXPECT_FALSE(user->targets[1]);
  EXPECT_EQ(user->targets[2].get(), button);
  EXPECT_FALSE(user->targets[3]);
  // A component reference without ":Type" takes the node's first component of the field's type.
  EXPECT_EQ(engine.Find("ByNodeOnly")->GetComponent<Gadget>()->peer.get(),
            button->GetComponent<Gadget>());
  // Awake ran with the reference linked and with the node placed after it already in the scene.
  EXPECT_EQ(user->targetAtAwake, "Deep");
  // User is declared before Later, so this flag can be set only if waking starts after all nodes
  // are in place.
  EXPECT_TRUE(user->sawLaterAtAwake);
}

// Covers a path that no node of the file matches, and a load placed below an existing node.
TEST_F(SceneFileLoaderTest, ReferencesReachNodesAlreadyInTheSceneAndTheParentOption) {
  Node* persistentRoot = Node::Create("Root");
  Node::Create("ADO", persistentRoot);
  // Moves Root out of the active scene, so the reference below has to be found among persistent
  // nodes as well.
  engine.MakePersistent(persistentRoot);
  Node* holder = Node::Create("Holder");
  // Top nodes of the load go below this node and do not become roots of the scene.
  options.parent = holder;
  auto r = LoadText(R"({"nodes": [{"name": "N", "components": [{"type": "Gadget",
    "fields": {"target": "Root/ADO"}}]}]})");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  ASSERT_EQ(r.nodes.size(), 1u);
  // The result still lists N as a top node of the load, although it has a parent in the scene.
  EXPECT_EQ(r.nodes[0]->parent(), holder);
  EXPECT_EQ(r.nodes[0]->GetComponent<Gadget>()->target.get(), engine.Find("Root/ADO"));
}

// A template's own references must stay inside its tree, and must be moved over to the new nodes
// when it is copied.
TEST_F(SceneFileLoaderTest, TemplatesAreDetachedTreesWithTheirOwnReferences) {
  auto r = LoadText(R"({
    "templates": [{"name": "Marker", "children": [{"name": "Label"}],
                   "components": [{"type": "Gadget", "fields": {"target": "Marker/Label"}}]}],
    "nodes": [{"name": "Spawner", "components": [{"type": "Gadget",
               "fields": {"prefab": "Marker"}}]}]})");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  auto* spawner = engine.Find("Spawner")->GetComponent<Gadget>();
  ASSERT_TRUE(spawner->prefab);
  EXPECT_EQ(spawner->prefab->name, "Marker");
  const Node& root = *spawner->prefab->root;
  // The template's tree belongs to no scene, which is why the engine's search below does not find
  // "Marker".
  EXPECT_EQ(root.scene(), nullptr);
  auto* inTemplate = root.GetComponent<Gadget>();
  // The text is the field's value before Awake has run; a template must be linked but never woken.
  EXPECT_EQ(inTemplate->targetAtAwake, "(not awake)");
  EXPECT_EQ(inTemplate->target.get(), root.child(0));
  EXPECT_EQ(engine.Find("Marker"), nullptr);

  // A copy points at its own label, and wakes.
  Node* copy = spawner->prefab->Instantiate();
  auto* copied = copy->GetComponent<Gadget>();
  // If copying kept the old pointer, this would be the label inside the template, and a change
  // made through the copy would reach the template.
  EXPECT_EQ(copied->target.get(), copy->child(0));
  EXPECT_EQ(copied->targetAtAwake, "Label");
}

// Each template names one declared after it, so the chain Panel, Row, Cell resolves only if
// templates can be found before their turn in the list.
TEST_F(SceneFileLoaderTest, TemplatesMayHoldOtherTemplates) {
  auto r = LoadText(R"({"templates": [
    {"name": "Panel", "components": [{"type": "Gadget", "fields": {"prefab": "Row"}}]},
    {"name": "Row", "components": [{"type": "Gadget", "fields": {"prefab": "Cell"}}]},
    {"name": "Cell"}],
    "nodes": [{"name": "N", "components": [{"type": "Gadget", "fields": {"prefab": "Panel"}}]}]})");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  auto panel = engine.Find("N")->GetComponent<Gadget>()->prefab;
  ASSERT_TRUE(panel);
  auto row = panel->root->GetComponent<Gadget>()->prefab;
  ASSERT_TRUE(row);
  EXPECT_EQ(row->root->GetComponent<Gadget>()->prefab->name, "Cell");
}

// Four files are joined: main.json includes options.json and panel.json, and options.json includes
// more.json. Names and paths have to work across all of them.
TEST_F(SceneFileLoaderTest, IncludesMergeTopNodesOrGoBelowANamedParent) {
  // "Shared" is declared in the file included from here, so assets of one load are visible to its
  // other files. The include path is taken from this file's own folder: "parts/more.json" means
  // ui/parts/more.json.
  Write("ui/options.json", R"({"nodes": [{"name": "Options", "children": [{"name": "Toggle"}],
    "components": [{"type": "Gadget", "fields": {"target": "Options/Toggle",
                                                 "swatch": "Shared"}}]}],
    "include": ["parts/more.json"]})");
  Write("ui/parts/more.json", R"({"nodes": [{"name": "More"}],
    "assets": [{"kind": "Swatch", "name": "Shared", "color": [1, 0, 0, 1]}]})");
  Write("ui/panel.json", R"({"nodes": [{"name": "Panel", "components": [{"type": "Gadget",
    "fields": {"target": "Panel"}}]}]})");
  // Hub refers to nodes that come from both included files, so its references can be linked only
  // after the includes have been merged.
  const std::string main = Write("main.json", R"({
    "nodes": [{"name": "Canvas"}, {"name": "Hub", "components": [{"type": "Gadget",
      "fields": {"target": "Canvas/Panel", "peer": "Options:Gadget"}}]}],
    "include": ["ui/options.json", {"file": "ui/panel.json", "parent": "Canvas"}]})");
  auto r = SceneFileLoader(options).LoadFile(main);
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  std::vector<std::string> tops;
  for (Node* n : r.nodes) tops.push_back(n->name());
  // The order is the main file's own nodes, then those of the include, then those of the include
  // within it. Panel is absent because it went below Canvas.
  EXPECT_EQ(tops, (std::vector<std::string>{"Canvas", "Hub", "Options", "More"}));
  Node* panel = engine.Find("Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  // The included file's references are relative to its own top nodes.
  EXPECT_EQ(panel->GetComponent<Gadget>()->target.get(), panel);
  auto* options = engine.Find("Options")->GetComponent<Gadget>();
  EXPECT_EQ(options->target.get(), engine.Find("Options/Toggle"));
  ASSERT_TRUE(options->swatch);
  EXPECT_EQ(options->swatch->color, Vec4(1, 0, 0, 1));
  auto* hub = engine.Find("Hub")->GetComponent<Gadget>();
  // Seen from the main file the same node is "Canvas/Panel", while panel.json itself calls it
  // "Panel".
  EXPECT_EQ(hub->target.get(), panel);
  EXPECT_EQ(hub->peer.get(), options);
}

// An included menu fills in fields of a component that the main file declares, so the main file
// need not know the menu's nodes.
TEST_F(SceneFileLoaderTest, IncludedFilesAssignFieldsOfComponentsDeclaredElsewhere) {
  // Two kinds of path meet here. The component is named from the top of the load,
  // "Root/Hub:Gadget", while the target "Menu/Close" starts at this file's own nodes and ends up
  // as Root/Menu/Close.
  Write("ui/menu.json", R"({
    "nodes": [{"name": "Menu", "children": [{"name": "Close"}]}],
    "assign": [{"component": "Root/Hub:Gadget",
                "fields": {"target": "Menu/Close", "count": 3, "swatch": "Red"}}],
    "assets": [{"kind": "Swatch", "name": "Red", "color": [1, 0, 0, 1]}]})");
  const std::string main = Write("main.json", R"({
    "nodes": [{"name": "Root", "children": [{"name": "Hub", "components": [
      {"type": "Beacon"}, {"type": "Gadget", "fields": {"count": 1, "label": "kept"}}]}]}],
    "include": [{"file": "ui/menu.json", "parent": "Root"}]})");
  auto r = SceneFileLoader(options).LoadFile(main);
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  auto* hub = engine.Find("Root/Hub")->GetComponent<Gadget>();
  // The included file's values join (and override) the declaring file's, and its references
  // resolve among its own nodes; Awake already saw them.
  EXPECT_EQ(hub->count, 3);
  // Assigning is done field by field: count goes from 1 to 3, but label, which the included file
  // does not mention, keeps its declared value.
  EXPECT_EQ(hub->label, "kept");
  EXPECT_EQ(hub->target.get(), engine.Find("Root/Menu/Close"));
  EXPECT_EQ(hub->targetAtAwake, "Close");
  ASSERT_TRUE(hub->swatch);
  EXPECT_EQ(hub->swatch->color, Vec4(1, 0, 0, 1));
}

// References may reach nodes that were in the scene before, but assignments may not: a file must
// not change components that another load or the program made.
TEST_F(SceneFileLoaderTest, AssignmentsReachOnlyComponentsOfTheLoad) {
  Node* old = Node::Create("Old");
  // The component does exist in the scene, so the error below comes from the limit to this load
  // and not from a missing target.
  old->AddComponent<Gadget>();
  auto r = LoadText(R"({"nodes": [{"name": "Ok"}],
    "assign": [{"component": "Old:Gadget", "fields": {"count": 5}}]})");
  EXPECT_EQ(r.errors, 1u) << ErrorLog();
  EXPECT_TRUE(ErrorLogHas("/assign/0/component: no node \"Old\" in this load")) << ErrorLog();
  // The refused assignment must leave the field at its default, not merely log.
  EXPECT_EQ(old->GetComponent<Gadget>()->count, 0);
}

TEST_F(SceneFileLoaderTest, IncludeBelowANodeAlreadyInTheScene) {
  Node* gui = Node::Create("GUI");
  Write("panel.json", R"({"nodes": [{"name": "Panel"}]})");
  auto r = LoadText(R"({"include": [{"file": "panel.json", "parent": "GUI"}]})", "main.json");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  // The file has no top nodes of its own, and Panel was put below an existing node, so the list of
  // top nodes is empty.
  EXPECT_TRUE(r.nodes.empty());
  EXPECT_EQ(engine.Find("GUI/Panel")->parent(), gui);
}

// An include may list alternatives, with build settings in their names: the first that is a
// scene file is read, and passing over others says so in one log line (not an error).
TEST_F(SceneFileLoaderTest, AnIncludeReadsTheFirstOfItsAlternativesThatIsASceneFile) {
  // The options hold a pointer to these settings, so they have to live until the last load of the
  // test.
  BuildSettings settings;
  // "${Built}/globe.json" becomes a full path into the temporary folder. The other alternatives
  // are relative and are found beside main.json.
  settings.Set("Built", (dir / "built").generic_string());
  options.settings = &settings;
  Write("built/globe.json", R"({"nodes": [{"name": "Built"}]})");
  Write("broken.json", "{not json");
  Write("parts/stand-in.json", R"({"nodes": [{"name": "StandIn"}]})");
  // Both loads use the same three alternatives. The root's name differs, so a search such as
  // "Second/Built" can't find what the first load left in the scene.
  const auto load = [&](const std::string& root) {
    Log::Clear();
    return LoadText(R"({"nodes": [{"name": ")" + root + R"("}], "include": [{"file": [
      "${Built}/globe.json", "broken.json", "parts/stand-in.json"], "parent": ")" +
                        root + R"("}]})",
                    "main.json");
  };
  // Picks the lines about a replaced alternative out of the full log, as they are not errors and
  // ErrorLines would not hold them.
  const auto notes = [] {
    std::vector<std::string> lines;
    for (const std::string& line : Log::Lines())
      if (line.find("instead") != std::string::npos) lines.push_back(line);
    return lines;
  };

  auto r = load("First");
  // With the first alternative usable, the broken second one is never read; otherwise it would
  // count as an error here.
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  EXPECT_NE(engine.Find("First/Built"), nullptr);
  EXPECT_TRUE(notes().empty());

  // From here the first alternative is missing and the second can't be parsed, so the loader has
  // to reach the third.
  std::filesystem::remove(dir / "built/globe.json");
  r = load("Second");
  EXPECT_EQ(engine.Find("Second/Built"), nullptr);
  EXPECT_NE(engine.Find("Second/StandIn"), nullptr);
  // The broken alternative is an error of its own; the missing one is not.
  EXPECT_EQ(r.errors, 1u) << ErrorLog();
  EXPECT_TRUE(ErrorLogHas("broken.json: /: not valid JSON")) << ErrorLog();
  const auto said = notes();
  // Two alternatives were passed over, yet one line names them both.
  ASSERT_EQ(said.size(), 1u);
  const std::string where = "Scene file " + (dir / "main.json").generic_string() + ": /include/0: ";
  // The whole line is compared: the including file, the place of the entry in it, the skipped
  // paths in order, and the path that was used.
  EXPECT_EQ(said[0], where + (dir / "built/globe.json").generic_string() + ", " +
                         (dir / "broken.json").generic_string() +
                         " missing or unusable; including " +
                         (dir / "parts/stand-in.json").generic_string() + " instead");
}

// Covers both sources of an asset name: the file's own table, and the library for names the table
// does not have.
TEST_F(SceneFileLoaderTest, AssetsComeFromTheTableOrTheSharedLibrary) {
  Write("labels/red.txt", "Red label");
  auto shared = std::make_shared<Swatch>();
  shared->name = "LibraryBlue";
  // The file never declares "LibraryBlue", so the last entry of "swatches" can come only from
  // here.
  library.Add(shared);
  auto r = LoadText(R"({
    "assets": [
      {"kind": "Swatch", "name": "Dark", "base": "Red", "color": [0, 0, 0, 1]},
      {"kind": "Swatch", "name": "Red", "color": [1, 0, 0, 1], "labelFile": "labels/red.txt"}],
    "nodes": [{"name": "N", "components": [{"type": "Gadget", "fields": {
      "swatch": "Dark", "swatches": ["Red", null, "LibraryBlue"]}}]}]})");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  auto* g = engine.Find("N")->GetComponent<Gadget>();
  ASSERT_TRUE(g->swatch);
  EXPECT_EQ(g->swatch->name, "Dark");
  ASSERT_EQ(g->swatches.size(), 3u);
  // "Dark" names "Red" before it is declared: assets are made on first use.
  EXPECT_EQ(g->swatch->base, g->swatches[0]);
  EXPECT_EQ(g->swatches[0]->label, "Red label");
  EXPECT_FALSE(g->swatches[1]);
  // The library's own object is handed out, not a copy of it.
  EXPECT_EQ(g->swatches[2], shared);
}

// Two separate loads share one library: the first fills it, the second declares nothing and uses
// the names.
TEST_F(SceneFileLoaderTest, LibraryFilesFillTheSharedLibraryForLaterLoads) {
  const std::string lib = Write("library.json", R"({
    "assets": [{"kind": "Swatch", "name": "Sea", "color": [0, 0, 1, 1]}],
    "templates": [{"name": "Pin"}],
    "nodes": [{"name": "IgnoredInALibrary"}]})");
  // The count is one asset plus one template. The node is neither counted nor built.
  EXPECT_EQ(SceneFileLoader(options).LoadLibraryFile(lib), 2u);
  EXPECT_EQ(engine.Find("IgnoredInALibrary"), nullptr);
  auto r = LoadText(R"({"nodes": [{"name": "N", "components": [{"type": "Gadget",
    "fields": {"swatch": "Sea", "prefab": "Pin"}}]}]})");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  auto* g = engine.Find("N")->GetComponent<Gadget>();
  EXPECT_EQ(g->swatch, library.Find("Sea"));
  ASSERT_TRUE(g->prefab);
  EXPECT_EQ(g->prefab->root->name(), "Pin");
}

// Runs the loader through the engine's scene switching and not by a direct call, because
// persistence shows only when scenes change.
TEST_F(SceneFileLoaderTest, PersistentTopNodesSurviveSceneLoads) {
  const std::string main = Write("main.json", R"({"nodes": [
    {"name": "Root", "persistent": true, "children": [{"name": "ADO"}]},
    {"name": "Menu"}]})");
  // The scene name is tied to the file's path, so each later LoadScene("main") goes through the
  // loader.
  SceneFileLoader::RegisterScene("main", main, options);
  ASSERT_TRUE(engine.LoadScene("main"));
  // Only Root asked to persist; Menu stays in the ordinary scene.
  EXPECT_TRUE(engine.persistentScene().rootCount() == 1);
  EXPECT_NE(engine.Find("Menu"), nullptr);
  ASSERT_TRUE(engine.LoadScene("empty"));
  // A frame is run before the checks, so what is left is judged after the scene change has been
  // followed by a full step.
  engine.Step(0.033f);
  EXPECT_NE(engine.Find("Root/ADO"), nullptr);
  EXPECT_EQ(engine.Find("Menu"), nullptr);
  // Loading the registered scene again reads the file again.
  Write("main.json", R"({"nodes": [{"name": "Menu2"}]})");
  ASSERT_TRUE(engine.LoadScene("main"));
  EXPECT_NE(engine.Find("Menu2"), nullptr);
  // The log is checked once for the whole run, so it covers the registered loads, which return no
  // error count to the test.
  EXPECT_TRUE(Log::ErrorLines().empty()) << ErrorLog();
}

// Bad data: each case logs a line naming the file and the place, skips the bad part, and still
// loads the node "Ok" (unless the whole document is unusable).
struct BadCase {
  // Also becomes the test's name once everything but letters and digits is dropped, so cases must
  // still differ after that; gtest refuses duplicate names.
  const char* what;
  // The whole content of bad.json. A case that includes "bad.json" therefore includes itself.
  const char* text;
  // Part of an error line, matched as a substring. Some cases begin with the file name and some
  // only with the place in the document.
  const char* logged;
  // False where the document or its node list can't be used at all, so that no node is expected.
  bool okStillLoads;
};

// Places are written as paths into the document with indices from 0:
// "/nodes/0/components/1/fields/peer" is the field peer of the second component of the first node.
// For a template or an asset the path starts at its own table. To add a case, keep a good node
// "Ok" in the text wherever the fault should not stop the rest, since the test looks for that
// name. In the pair of templates holding each other, the error is placed at the inner field that
// closes the loop, in template B, and not at the node that uses A.
const BadCase kBadCases[] = {
    {"not JSON", R"({"nodes": [)", "bad.json: /: not valid JSON", false},
    {"not an object", R"([1, 2])", "bad.json: /: a scene file must be a JSON object", false},
    {"unknown top member", R"({"node": [], "nodes": [{"name": "Ok"}]})",
     "bad.json: /node: unknown member of a scene file", true},
    {"nodes not an array", R"({"nodes": {"name": "Ok"}})", "/nodes: expected an array of nodes",
     false},
    {"unknown component type", R"({"nodes": [{"name": "Ok", "components": [{"type": "Nope"}]}]})",
     "bad.json: /nodes/0/components/0: unknown component type \"Nope\"", true},
    {"component without type", R"({"nodes": [{"name": "Ok", "components": [{"fields": {}}]}]})",
     "/nodes/0/components/0: a component needs a type", true},
    {"unknown field",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget", "fields": {"bogus": 1}}]}]})",
     "/nodes/0/components/0/fields/bogus: unknown field of Gadget", true},
    {"int given a string",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget", "fields": {"count": "3"}}]}]})",
     "/nodes/0/components/0/fields/count: expected a whole number, found string", true},
    {"int given a fraction",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget", "fields": {"count": 2.5}}]}]})",
     "/fields/count: expected a whole number, found number", true},
    {"int out of range",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget",
        "fields": {"count": 9999999999}}]}]})",
     "/fields/count: expected a whole number", true},
    {"bool given a number",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget", "fields": {"flag": 1}}]}]})",
     "/fields/flag: expected true or false, found number", true},
    {"vector of the wrong length", R"({"nodes": [{"name": "Ok", "position": [1, 2]}]})",
     "/nodes/0/position: expected an array of 3 numbers, found array", true},
    {"list with a bad element",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget",
        "fields": {"words": ["a", 2]}}]}]})",
     "/fields/words/1: expected a string, found number", true},
    {"reference given a number",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget", "fields": {"target": 5}}]}]})",
     "/fields/target: expected a path or null, found number", true},
    {"dangling reference",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget",
        "fields": {"target": "Ok/Missing"}}]}]})",
     "/nodes/0/components/0/fields/target: no node \"Ok/Missing\"", true},
    {"component reference to a node without it",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget",
        "fields": {"peer": "Plain"}}]}, {"name": "Plain", "components": [{"type": "Beacon"}]}]})",
     "/fields/peer: the node \"Plain\" has no Gadget component", true},
    {"component reference with the wrong type",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Beacon"}, {"type": "Gadget",
        "fields": {"peer": "Ok:Beacon"}}]}]})",
     "/nodes/0/components/1/fields/peer: the node \"Ok\" has no Beacon component", true},
    {"node reference naming a component",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget",
        "fields": {"target": "Ok:Gadget"}}]}]})",
     "/fields/target: a node reference can't name a component", true},
    {"unknown asset",
     R"({"nodes": [{"name": "Ok", "components": [{"type": "Gadget",
        "fields": {"swatch": "Nowhere"}}]}]})",
     "/fields/swatch: no asset \"Nowhere\"", true},
    {"asset of the wrong kind",
     R"({"templates": [{"name": "T"}], "nodes": [{"name": "Ok", "components": [{"type": "Gadget",
        "fields": {"swatch": "T"}}]}]})",
     "/fields/swatch: the asset \"T\" is a NodeTemplate, which the field does not take", true},
    {"unknown asset kind",
     R"({"assets": [{"kind": "Sound", "name": "S"}], "nodes": [{"name": "Ok"}]})",
     "/assets/0/kind: unknown asset kind \"Sound\"", true},
    {"asset without a name", R"({"assets": [{"kind": "Swatch"}], "nodes": [{"name": "Ok"}]})",
     "/assets/0: an asset needs a \"kind\" and a \"name\"", true},
    {"asset name taken",
     R"({"assets": [{"kind": "Swatch", "name": "A"}, {"kind": "Swatch", "name": "A"}],
        "nodes": [{"name": "Ok"}]})",
     "/assets/1: the asset name \"A\" is taken already", true},
    {"asset refused by its factory",
     R"({"assets": [{"kind": "Swatch", "name": "A", "color": [1]}], "nodes": [{"name": "Ok"}]})",
     "/assets/0/color: expected 4 numbers", true},
    {"asset whose factory fails on odd data",
     R"({"assets": [{"kind": "Swatch", "name": "A", "color": ["r", 0, 0, 1]}],
        "nodes": [{"name": "Ok"}]})",
     "/assets/0: the asset could not be made", true},
    {"asset loop",
     R"({"assets": [{"kind": "Swatch", "name": "A", "base": "B"},
                    {"kind": "Swatch", "name": "B", "base": "A"}], "nodes": [{"name": "Ok"}]})",
     "the asset \"A\" refers to itself", true},
    {"asset file missing",
     R"({"assets": [{"kind": "Swatch", "name": "A", "labelFile": "nope.txt"}],
        "nodes": [{"name": "Ok"}]})",
     "/assets/0: can't read the file", true},
    {"template holding itself",
     R"({"templates": [{"name": "T", "components": [{"type": "Gadget", "fields": {"prefab": "T"}}]}],
        "nodes": [{"name": "Ok"}]})",
     "/templates/0/components/0/fields/prefab: the template \"T\" would contain itself", true},
    {"templates holding each other",
     R"({"templates": [
          {"name": "A", "components": [{"type": "Gadget", "fields": {"prefab": "B"}}]},
          {"name": "B", "children": [{"name": "C", "components": [{"type": "Gadget",
            "fields": {"prefab": "A"}}]}]}],
        "nodes": [{"name": "Ok", "components": [{"type": "Gadget", "fields": {"prefab": "A"}}]}]})",
     "/templates/1/children/0/components/0/fields/prefab: the template \"A\" would contain itself",
     true},
    {"node without a name", R"({"nodes": [{"position": [0, 0, 0]}, {"name": "Ok"}]})",
     "/nodes/0: a node needs a name", true},
    {"layer out of range", R"({"nodes": [{"name": "Ok", "layer": 32}]})",
     "/nodes/0/layer: a layer lies in 0..31", true},
    {"unknown node member", R"({"nodes": [{"name": "Ok", "colour": 1}]})",
     "/nodes/0/colour: unknown member of a node", true},
    {"persistent child",
     R"({"nodes": [{"name": "Ok", "children": [{"name": "C", "persistent": true}]}]})",
     "/nodes/0/children/0/persistent: only top nodes can persist", true},
    {"missing include", R"({"include": ["gone.json"], "nodes": [{"name": "Ok"}]})",
     "bad.json: /include/0: can't read the included file", true},
    {"include of itself", R"({"include": ["bad.json"], "nodes": [{"name": "Ok"}]})",
     "bad.json: /include/0: includes itself", true},
    {"include below a missing parent",
     R"({"include": [{"file": "part.json", "parent": "Nowhere"}], "nodes": [{"name": "Ok"}]})",
     "/include/0: no node \"Nowhere\" to put the file below", true},
    {"include entry of the wrong type", R"({"include": [3], "nodes": [{"name": "Ok"}]})",
     "/include/0: expected a file name", true},
    {"include of no alternatives", R"({"include": [{"file": []}], "nodes": [{"name": "Ok"}]})",
     "/include/0: expected a file name", true},
    {"include alternative of the wrong type",
     R"({"include": [{"file": ["part.json", 3]}], "nodes": [{"name": "Ok"}]})",
     "/include/0: expected a file name", true},
    {"no include alternative there",
     R"({"include": [{"file": ["gone.json", "lost.json"]}], "nodes": [{"name": "Ok"}]})",
     "bad.json: /include/0: can't read the included files", true},
    {"include alternative of itself",
     R"({"include": [{"file": ["gone.json", "bad.json", "part.json"]}], "nodes": [{"name": "Ok"}]})",
     "bad.json: /include/0: includes itself", true},
    {"assignment list not an array", R"({"assign": {}, "nodes": [{"name": "Ok"}]})",
     "bad.json: /assign: expected an array of component assignments", true},
    {"assignment without fields",
     R"({"assign": [{"component": "Ok:Gadget"}], "nodes": [{"name": "Ok"}]})",
     "/assign/0: expected {\"component\"", true},
    {"assignment naming no type",
     R"({"assign": [{"component": "Ok", "fields": {}}],
        "nodes": [{"name": "Ok", "components": [{"type": "Gadget"}]}]})",
     "/assign/0/component: name the component as \"path:Type\"", true},
    {"assignment to a missing component",
     R"({"assign": [{"component": "Ok:Beacon", "fields": {}}],
        "nodes": [{"name": "Ok", "components": [{"type": "Gadget"}]}]})",
     "/assign/0/component: no component \"Ok:Beacon\" in this load", true},
    {"assignment of an unknown field",
     R"({"assign": [{"component": "Ok:Gadget", "fields": {"bogus": 1}}],
        "nodes": [{"name": "Ok", "components": [{"type": "Gadget"}]}]})",
     "/assign/0/fields/bogus: unknown field of Gadget", true},
};

// Joins the scene fixture with the table's parameter, so every case gets its own fixture object
// and does not see another case's nodes.
class BadSceneFile : public SceneFileFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFile, IsLoggedWithItsPlaceAndSkipped) {
  const BadCase& c = GetParam();
  // A good file that several cases name but that must not be loaded; the last check depends on it.
  Write("part.json", R"({"nodes": [{"name": "Part"}]})");
  const std::string path = Write("bad.json", c.text);
  auto r = SceneFileLoader(options).LoadFile(path);
  // Not an exact count, because one fault may be reported at more than one place.
  EXPECT_GE(r.errors, 1u);
  EXPECT_TRUE(ErrorLogHas(c.logged)) << "wanted: " << c.logged << "\ngot:\n" << ErrorLog();
  // Whatever the case expects, the log must also name the file by the full path it was loaded
  // from.
  EXPECT_TRUE(ErrorLogHas("Scene file " + path)) << ErrorLog();
  // Works in both directions: the node must be there when the case says so, and must be absent
  // when the document is unusable. In "nodes not an array" the name "Ok" does appear in the text,
  // yet no node may come of it.
  EXPECT_EQ(engine.Find("Ok") != nullptr, c.okStillLoads) << ErrorLog();
  // Guards the cases that mention part.json. A missing parent must not drop the file at the top
  // level, a list with a wrong entry is refused although part.json stands first in it, and a file
  // that includes itself ends the search before part.json is tried.
  EXPECT_EQ(engine.Find("Part"), nullptr);
}

// Turns each description into a legal test name, as gtest allows no spaces there: "int out of
// range" becomes "intoutofrange".
INSTANTIATE_TEST_SUITE_P(Cases, BadSceneFile, ::testing::ValuesIn(kBadCases), [](const auto& info) {
  std::string name;
  // The cast matters because std::isalnum is undefined for negative values, which a plain char can
  // have.
  for (const char* p = info.param.what; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

// A bad field is skipped on its own; the component and its other fields are still read.
TEST_F(SceneFileLoaderTest, WrongFieldTypeKeepsTheDefaultAndReadsTheOtherFields) {
  LoadText(R"({"nodes": [{"name": "N", "components": [{"type": "Gadget",
    "fields": {"count": "many", "label": "kept", "offset": [1, "x", 3]}}]}]})");
  auto* g = engine.Find("N")->GetComponent<Gadget>();
  EXPECT_EQ(g->count, 0);
  // One bad element rejects the whole vector. Without that rule the field could end half filled,
  // with the 1 and the 3 taken over.
  EXPECT_EQ(g->offset, Vec3(0));
  EXPECT_EQ(g->label, "kept");
  // One error for count and one for offset.
  EXPECT_EQ(Log::ErrorLines().size(), 2u) << ErrorLog();
}

// A scene file nested far too deep must end in a logged error and not in a crash from recursion.
TEST_F(SceneFileLoaderTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  std::string text = R"({"nodes": [{"name": "Ok"}, )";
  constexpr int kDepth = 5000;
  // Each round opens an object and an array inside it, so 5000 rounds nest 10000 levels of JSON.
  for (int i = 0; i < kDepth; ++i) text += R"({"name": "n", "children": [)";
  // Closes the rounds above in reverse, the children array first and then its node. The line after
  // the loop closes the outer node list and the document.
  for (int i = 0; i < kDepth; ++i) text += "]}";
  text += "]}";
  auto r = LoadText(text);
  EXPECT_TRUE(ErrorLogHas("nodes are nested too deeply")) << ErrorLog();
  // "Ok" stands beside the deep chain, so refusing the chain must not cost its neighbour.
  EXPECT_NE(engine.Find("Ok"), nullptr);
  // The limit is reported once, not again for every level above or below it.
  EXPECT_EQ(r.errors, 1u);
}

// Here the main file itself is missing, not an include, so the place in the message is the
// document's root "/".
TEST_F(SceneFileLoaderTest, MissingFileIsLogged) {
  auto r = SceneFileLoader(options).LoadFile((dir / "none.json").generic_string());
  EXPECT_TRUE(r.nodes.empty());
  EXPECT_EQ(r.errors, 1u);
  EXPECT_TRUE(ErrorLogHas("none.json: /: can't read the file")) << ErrorLog();
}

// With a reader set in the options, included files need not exist on disk.
TEST_F(SceneFileLoaderTest, BundlesSupplyIncludedFilesThroughTheirOwnReader) {
  std::vector<std::string> asked;
  // The recorded paths show what the loader asks for. Returning nullopt is how the reader says
  // that it has no such file.
  options.readFile = [&](const std::string& path) -> std::optional<std::string> {
    asked.push_back(path);
    if (path == "bundle/scenes/ui/panel.json") return R"({"nodes": [{"name": "Panel"}]})";
    return std::nullopt;
  };
  // Calls the loader directly because the fixture's own LoadText places the name in the temporary
  // folder, while this path has to stay inside the bundle.
  auto r = SceneFileLoader(options).LoadText(R"({"include": ["ui/panel.json"]})",
                                             "bundle/scenes/main.json");
  EXPECT_EQ(r.errors, 0u) << ErrorLog();
  // The include is joined to the folder of the including file, "bundle/scenes", and asked for
  // exactly once. The main text was passed in, so the reader is not asked for it.
  EXPECT_EQ(asked, std::vector<std::string>{"bundle/scenes/ui/panel.json"});
  ASSERT_EQ(r.nodes.size(), 1u);
  EXPECT_EQ(r.nodes[0]->name(), "Panel");
}

// A node's name may hold a colon itself, so only the last one separates the component type.
TEST(ScenePath, SplitsComponentReferencesAtTheLastColon) {
  EXPECT_EQ(ScenePath::Split("a/b:Toggle").node, "a/b");
  EXPECT_EQ(ScenePath::Split("a/b:Toggle").type, "Toggle");
  EXPECT_EQ(ScenePath::Split("a/b").type, "");
  // Splitting at the first colon would give the node "a" here; the last one leaves "a:b/c", with
  // "T" as the type.
  EXPECT_EQ(ScenePath::Split("a:b/c:T").node, "a:b/c");
}

}  // namespace
}  // namespace kst::test
