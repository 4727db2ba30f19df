/*
 * Drives small node trees through a live Engine and checks what components on them can observe:
 * activation, lookup, lifecycle calls, destruction, reparenting, copying and scene loads. The test
 * components append each call to a vector that belongs to the fixture or the test, and the
 * expectations compare that record. Some effects are immediate, such as waking on SetActive, while
 * starts, updates, queued destruction and asynchronous loads need an engine.Step, so where a Step
 * stands between two expectations matters.
 */
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/Engine.h"

namespace kst {
namespace {

// Records its lifecycle calls into a shared journal.
class Probe : public Component {
  KST_COMPONENT(Probe)
 public:
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  Ref<Node> target;
  Ref<Probe> peer;
  std::vector<Ref<Node>> list;
  int updates = 0;

  // Lists the references that Instantiate redirects into the copy. `journal` is not visited, yet a
  // copied Probe is expected to write to the same journal, so plain members come across without
  // being named here.
  void Fields(FieldVisitor& v) override {
    Visit(v, "tag", tag);
    Visit(v, "target", target);
    Visit(v, "peer", peer);
    Visit(v, "list", list);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    // A Probe built without AddProbe has no journal; its calls are dropped.
    if (journal) journal->push_back(tag + ":" + what);
  }
};

class Ticker : public Component {
  KST_COMPONENT(Ticker)
 public:
  std::vector<std::string>* order = nullptr;
  std::string name;
  // `order` is used unchecked, so it must be set before the first Step that updates this
  // component.
  void Update() override { order->push_back(name); }
};

// Overrides no lifecycle method, which makes it the type the update pass can leave out.
class Quiet : public Component {
  KST_COMPONENT(Quiet)
};

// A Ticker by inheritance: its Update is the Ticker's.
class LateTicker : public Ticker {
  KST_COMPONENT(LateTicker)
};

// Records its updates and late updates, as a component that follows the camera would.
class Follower : public Component {
  KST_COMPONENT(Follower)
 public:
  std::vector<std::string>* order = nullptr;
  std::string name;
  bool UsesLateUpdate() const override { return true; }
  void Update() override { order->push_back(name); }
  void LateUpdate() override { order->push_back("late " + name); }
};

class NodeTest : public ::testing::Test {
 protected:
  Engine engine;
  std::vector<std::string> journal;
  // Fills in the journal and tag before handing the Probe over, so a component that wakes on being
  // added is already recorded. The node owns the Probe; the returned pointer is only for looking
  // at it.
  Probe* AddProbe(Node* n, std::string tag) {
    auto p = std::make_unique<Probe>();
    p->journal = &journal;
    p->tag = std::move(tag);
    return static_cast<Probe*>(n->AddComponent(std::move(p)));
  }
};

TEST_F(NodeTest, ActiveInHierarchyFollowsAncestors) {
  Node* a = Node::Create("a");
  Node* b = Node::Create("b", a);
  Node* c = Node::Create("c", b);
  a->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  // c's own switch was never touched; only the state inherited from a hides it.
  EXPECT_TRUE(c->activeSelf());
  a->SetActive(true);
  b->SetActive(false);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(c->path(), "a/b/c");
}

TEST_F(NodeTest, FindByNameAndPathSeesActiveNodesOnly) {
  Node* root = Node::Create("Root");
  Node* globe = Node::Create("globe", Node::Create("GlobeBase", root));
  Node* lights = Node::Create("Lights", globe);
  EXPECT_EQ(engine.Find("globe"), globe);
  // A path may begin at any node, not just a top one: globe lies two levels down and still matches
  // as the first step. The later steps must be direct matches, so "globe/Clouds" finds nothing.
  EXPECT_EQ(engine.Find("globe/Lights"), lights);
  EXPECT_EQ(engine.Find("GlobeBase/globe/Lights"), lights);
  EXPECT_EQ(engine.Find("Root/GlobeBase/globe"), globe);
  EXPECT_EQ(engine.Find("globe/Clouds"), nullptr);
  lights->SetActive(false);
  EXPECT_EQ(engine.Find("globe/Lights"), nullptr);
  EXPECT_EQ(engine.Find("Lights"), nullptr);
  // Relative lookup below a node includes inactive children.
  EXPECT_EQ(globe->FindChild("Lights"), lights);
}

TEST_F(NodeTest, ComponentSearchesWithAndWithoutInactive) {
  Node* a = Node::Create("a");
  Node* b = Node::Create("b", a);
  AddProbe(a, "A");
  AddProbe(b, "B");
  b->SetActive(false);
  EXPECT_EQ(a->GetComponentsInChildren<Probe>().size(), 1u);
  EXPECT_EQ(a->GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(engine.FindObjectsOfType<Probe>(true).size(), 2u);
  // The search upward starts at the node itself, and here it returns B although b is switched off.
  EXPECT_EQ(b->GetComponentInParent<Probe>()->tag, "B");
}

TEST_F(NodeTest, LifecycleOrderAcrossActivationAndFrames) {
  Node* n = Node::Create("n");
  n->SetActive(false);
  Probe* p = AddProbe(n, "p");
  EXPECT_TRUE(journal.empty());  // nothing wakes on an inactive node
  n->SetActive(true);
  // Both calls happen inside SetActive, whereas Start waits for the next frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  engine.Step(0.1f);
  EXPECT_EQ(journal.back(), "p:Start");
  EXPECT_EQ(p->updates, 1);
  p->SetEnabled(false);
  engine.Step(0.1f);
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(journal.back(), "p:OnDisable");
  p->SetEnabled(true);
  engine.Step(0.1f);
  // The frame spent disabled is not made up for: one update before it and one after give 2.
  EXPECT_EQ(p->updates, 2);
  engine.DestroyImmediate(n);
  EXPECT_EQ(journal.back(), "p:OnDestroy");
}

// A component switched off before its first frame waits for its Start until it is active again
// (its node or its own flag), then starts exactly once.
TEST_F(NodeTest, AComponentSwitchedOffBeforeItsFirstFrameStartsOnceWhenActiveAgain) {
  struct Way {
    const char* name;
    void (*set)(Node&, Probe&, bool);
  };
  const Way ways[] = {
      {"node", [](Node& n, Probe&, bool on) { n.SetActive(on); }},
      {"component", [](Node&, Probe& p, bool on) { p.SetEnabled(on); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // The node of the previous round is still alive and its probe has the same tag. It has started
    // already, so after this clearing a "p:Start" can only come from the new probe.
    journal.clear();
    Node* n = Node::Create(way.name);
    Probe* p = AddProbe(n, "p");
    way.set(*n, *p, false);
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:Start"), 0);
    // On, off and on again with no frame between: a start queued afresh at each switch-on would
    // show up as two.
    way.set(*n, *p, true);
    way.set(*n, *p, false);
    way.set(*n, *p, true);
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:Start"), 1);
    // The two frames before the switch-on add nothing, and the frame that runs Start also updates.
    EXPECT_EQ(p->updates, 2);
  }
}

// Only components with an Update of their own (or of a base below Component) take part in the
// update pass.
TEST_F(NodeTest, TheUpdatePassVisitsTheTypesThatUpdate) {
  // The answer depends on the type alone, so it can be asked of a component that sits on no node.
  EXPECT_TRUE(Probe().HasUpdate());
  EXPECT_TRUE(LateTicker().HasUpdate());
  EXPECT_FALSE(Quiet().HasUpdate());
  std::vector<std::string> order;
  Node* n = Node::Create("n");
  n->AddComponent<Quiet>();
  auto* late = n->AddComponent<LateTicker>();
  late->order = &order;
  late->name = "late";
  engine.Step(0.1f);
  engine.Step(0.1f);
  EXPECT_EQ(order, (std::vector<std::string>{"late", "late"}));
}

TEST_F(NodeTest, DestroyAtEndOfFrameAndWeakReferences) {
  Node* n = Node::Create("n");
  Probe* p = AddProbe(n, "p");
  Ref<Node> refNode(n);
  Ref<Probe> refProbe(p);
  engine.Destroy(n);
  EXPECT_TRUE(refNode);  // still there until the frame ends
  engine.Step(0.1f);
  EXPECT_FALSE(refNode);
  // The probe goes with its node, and a reference to it then reads as null instead of dangling.
  EXPECT_FALSE(refProbe);
  EXPECT_EQ(refProbe.get(), nullptr);
  EXPECT_EQ(engine.Find("n"), nullptr);

  Node* m = Node::Create("m");
  Probe* q = AddProbe(m, "q");
  Ref<Probe> rq(q);
  // Removes just the component, at once and without a Step; m stays and can still be queried.
  engine.DestroyImmediate(q);
  EXPECT_FALSE(rq);
  EXPECT_EQ(m->GetComponent<Probe>(), nullptr);
}

TEST_F(NodeTest, ReparentKeepsWorldOrLocalPlacement) {
  Node* parent = Node::Create("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  Node* child = Node::Create("child");
  child->SetPosition({10, 0, 5});
  child->SetParent(parent, true);
  EXPECT_NEAR(glm::length(child->position() - Vec3(10, 0, 5)), 0, 1e-4f);
  // The world offset from the parent is (0, 0, 5). The parent's 90° turn about y takes +x to −z,
  // so in its own axes that offset is (−5, 0, 0).
  EXPECT_NEAR(glm::length(child->localPosition() - Vec3(-5, 0, 0)), 0, 1e-4f);
  Node* other = Node::Create("other");
  // With false the local values are kept, so the world position is what changes.
  child->SetParent(other, false);
  EXPECT_NEAR(glm::length(child->localPosition() - Vec3(-5, 0, 0)), 0, 1e-4f);
  child->SetParent(nullptr);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(engine.Find("child"), child);
}

TEST_F(NodeTest, WorldPlacementThroughNestedTransforms) {
  Node* a = Node::Create("a");
  a->SetLocalPosition({1, 2, 3});
  a->SetLocalScale({2, 2, 2});
  Node* b = Node::Create("b", a);
  b->SetLocalPosition({1, 0, 0});
  b->SetLocalEulerAngles({0, 90, 0});
  // a's scale doubles b's local offset: (1, 2, 3) + 2 × (1, 0, 0) = (3, 2, 3).
  EXPECT_NEAR(glm::length(b->position() - Vec3(3, 2, 3)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(b->forward() - Vec3(1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(b->InverseTransformPoint(b->TransformPoint({1, 2, 3})) - Vec3(1, 2, 3)),
              0, 1e-4f);
  // The target lies straight along +z from b at (3, 2, 3), so the earlier 90° turn must be fully
  // replaced.
  b->LookAt({3, 2, 10});
  EXPECT_NEAR(glm::length(b->forward() - Vec3(0, 0, 1)), 0, 1e-5f);
}

TEST_F(NodeTest, InstantiateCopiesDeeplyAndRemapsInnerReferences) {
  Node* outside = Node::Create("outside");
  auto tmpl = Node::CreateDetached("Template");
  tmpl->SetLocalPosition({1, 2, 3});
  Probe* a = AddProbe(tmpl.get(), "a");
  // Adopt takes over ownership of the detached child and gives back a plain pointer, usable as
  // long as the template lives.
  Node* child = tmpl->Adopt(Node::CreateDetached("inner"));
  child->SetActive(false);
  Probe* b = AddProbe(child, "b");
  a->target = child;
  a->peer = b;
  // One entry inside the template and one outside, to show that list elements are redirected one
  // by one.
  a->list = {Ref<Node>(child), Ref<Node>(outside)};
  b->target = outside;
  EXPECT_TRUE(journal.empty());  // a template outside every scene never wakes

  Node* parent = Node::Create("parent");
  Node* copy = Node::Instantiate(*tmpl, parent);
  Probe* ca = copy->GetComponent<Probe>();
  Node* cchild = copy->FindChild("inner");
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(cchild, nullptr);
  EXPECT_NE(ca, a);
  EXPECT_EQ(ca->tag, "a");
  EXPECT_EQ(ca->target.get(), cchild);  // inner references follow the copy
  EXPECT_EQ(ca->peer.get(), cchild->GetComponent<Probe>());
  EXPECT_EQ(ca->list[0].get(), cchild);
  EXPECT_EQ(ca->list[1].get(), outside);  // outer ones stay
  EXPECT_EQ(cchild->GetComponent<Probe>()->target.get(), outside);
  EXPECT_FALSE(cchild->activeSelf());
  EXPECT_EQ(copy->localPosition(), Vec3(1, 2, 3));
  // Only a's copy wakes; b's copy sits on a node that was copied switched off.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  EXPECT_EQ(a->target.get(), child);  // the template is untouched
}

TEST_F(NodeTest, PersistentRootSurvivesSceneLoads) {
  int built = 0;
  engine.RegisterScene("Region", [&](Scene&) {
    ++built;
    Node::Create("RegionRoot");
  });
  Node* root = Node::Create("Root");
  Node* ado = Node::Create("ADO", root);
  Probe* p = AddProbe(ado, "ado");
  engine.MakePersistent(root);
  Node* temp = Node::Create("temp");
  Probe* t = AddProbe(temp, "temp");
  Ref<Probe> tref(t);
  std::vector<std::string> loaded;
  // The listener is registered with p, which lives in the persistent tree and so outlasts the
  // loads that follow.
  engine.AddSceneLoadedListener(p, [&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });

  EXPECT_TRUE(engine.LoadScene("Region"));
  EXPECT_EQ(built, 1);
  EXPECT_EQ(engine.activeScene().name(), "Region");
  EXPECT_NE(engine.Find("RegionRoot"), nullptr);
  EXPECT_EQ(engine.Find("temp"), nullptr);
  EXPECT_EQ(engine.Find("ADO"), ado);
  // OnDestroy has already run when LoadScene returns, while the weak reference is checked only
  // after the next Step.
  EXPECT_EQ(journal.back(), "temp:OnDestroy");
  engine.Step(0.1f);
  EXPECT_FALSE(tref);  // freed at the end of the frame

  // A failed load leaves the current scene in place.
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_EQ(engine.activeScene().name(), "Region");

  // "empty" loads although this test registers no builder for it, unlike "Nowhere". The
  // asynchronous form does its work in the next Step.
  auto op = engine.LoadSceneAsync("empty");
  EXPECT_FALSE(op->IsDone());
  engine.Step(0.1f);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(engine.Find("RegionRoot"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Region", "empty"}));
  // The persistent tree is still alive here but its scene is not counted among the loaded ones.
  ASSERT_EQ(engine.loadedScenes().size(), 1u);
  EXPECT_EQ(engine.loadedScenes()[0]->name(), "empty");

  // An additive load keeps the scenes already there and does not change which one is active.
  EXPECT_TRUE(engine.LoadScene("Region", LoadSceneMode::Additive));
  EXPECT_EQ(engine.loadedScenes().size(), 2u);
  EXPECT_EQ(engine.activeScene().name(), "empty");
}

// A component switched off before its first frame starts only once it is on again, and once,
// however it was switched off and on.
TEST_F(NodeTest, AComponentSwitchedOffBeforeItsFirstFrameStartsWhenOnAgain) {
  enum class Way { Node, Parent, Component };
  for (const Way way : {Way::Node, Way::Parent, Way::Component}) {
    SCOPED_TRACE(static_cast<int>(way));
    journal.clear();
    Node* parent = Node::Create("parent");
    Node* n = Node::Create("n", parent);
    Probe* p = AddProbe(n, "p");
    const auto set = [&](bool on) {
      // Each round flips exactly one switch; Parent checks that a change higher up has the same
      // effect as the node's own.
      if (way == Way::Node) n->SetActive(on);
      if (way == Way::Parent) parent->SetActive(on);
      if (way == Way::Component) p->SetEnabled(on);
    };
    set(false);
    for (int frame = 0; frame < 3; ++frame) engine.Step(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:Start"), 0);
    EXPECT_EQ(p->updates, 0);
    set(true);
    engine.Step(0.1f);
    set(false);
    set(true);
    // By now Start has run, so the switching just before must not bring a second one.
    engine.Step(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:Start"), 1);
    EXPECT_EQ(p->updates, 2);
    // Clears the tree away so that the next round's probe is the only one writing "p" entries.
    engine.DestroyImmediate(parent);
  }
}

TEST_F(NodeTest, UpdatesRunInCreationOrderAndSkipInactive) {
  std::vector<std::string> order;
  for (const char* name : {"x", "y", "z"}) {
    auto t = std::make_unique<Ticker>();
    t->order = &order;
    t->name = name;
    Node::Create(name)->AddComponent(std::move(t));
  }
  engine.Find("y")->SetActive(false);
  engine.Step(0.1f);
  // Skipping y leaves the order of the others as they were created.
  EXPECT_EQ(order, (std::vector<std::string>{"x", "z"}));
}

// Late updates come after every update of the frame, whichever component was made first; the
// inactive ones are skipped, and a copy of a node keeps using them.
TEST_F(NodeTest, LateUpdatesRunAfterEveryUpdateOfTheFrame) {
  std::vector<std::string> order;
  auto add = [&](Node* node, std::unique_ptr<Component> c) { node->AddComponent(std::move(c)); };
  for (const char* name : {"a", "b"}) {
    auto f = std::make_unique<Follower>();
    f->order = &order;
    f->name = name;
    add(Node::Create(name), std::move(f));
  }
  // The Ticker is made last on purpose: if each component ran its late update right after its
  // update, "late a" would come before "camera".
  auto t = std::make_unique<Ticker>();
  t->order = &order;
  t->name = "camera";
  add(Node::Create("camera"), std::move(t));
  engine.Find("b")->SetActive(false);
  engine.Step(0.1f);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "camera", "late a"}));

  order.clear();
  Node::Instantiate(*engine.Find("a"))->SetName("copy");
  engine.Step(0.1f);  // the copy starts
  order.clear();
  engine.Step(0.1f);
  // SetName renamed only the node. The copied component still has the name "a" and the same
  // `order`, so its entries look like the original's; its update comes after the camera's because
  // it was made later.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "camera", "a", "late a", "late a"}));
}

}  // namespace
}  // namespace kst
