/*
 * Places four detached trees with one PlaceAll call, two of them carrying a component that
 * searches the scene from its Awake and can destroy another tree there. The searches succeed only
 * if the whole list is attached before the first Awake runs. The result keeps one slot per
 * placement, in order, so a tree destroyed while others wake leaves a null pointer in its slot.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

namespace kst {
namespace {

// On waking, notes whether a node named `lookFor` is in the scene, and destroys `victim` at once.
class Waker : public Component {
  KST_COMPONENT(Waker)
 public:
  std::string lookFor;
  bool found = false;
  std::string victim;
  void Awake() override {
    found = Engine::Get().Find(lookFor) != nullptr;
    if (!victim.empty())
      if (Node* v = Engine::Get().Find(victim)) Engine::Get().DestroyImmediate(v);
  }
};

TEST(NodePlaceAll, EveryTreeIsPlacedBeforeAnyComponentWakes) {
  Engine engine;
  Node* holder = Node::Create("Holder");
  auto first = Node::CreateDetached("First");
  auto* waker = first->AddComponent<Waker>();
  waker->lookFor = "Holder/Second";
  waker->victim = "Third";
  auto second = Node::CreateDetached("Second");
  auto* seen = second->AddComponent<Waker>();
  // Persistent is last in the list, so Second finds it only if waking waits for the final
  // placement.
  seen->lookFor = "Persistent";
  auto persistent = Node::CreateDetached("Persistent");

  std::vector<Node::Placement> placements;
  placements.push_back({std::move(first), nullptr, false});
  placements.push_back({std::move(second), holder, false});
  placements.push_back({Node::CreateDetached("Third"), nullptr, false});
  placements.push_back({std::move(persistent), nullptr, true});
  const std::vector<Node*> placed = Node::PlaceAll(std::move(placements));

  ASSERT_EQ(placed.size(), 4u);
  EXPECT_TRUE(waker->found);
  EXPECT_TRUE(seen->found);
  EXPECT_EQ(placed[1]->parent(), holder);
  EXPECT_EQ(placed[2], nullptr);  // destroyed by First's Awake
  EXPECT_EQ(placed[3]->scene(), &engine.persistentScene());
  EXPECT_EQ(placed[0]->scene(), &engine.activeScene());
}

}  // namespace
}  // namespace kst
