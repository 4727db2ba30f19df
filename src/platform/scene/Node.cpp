/*
 * Keeps the node tree: ownership, activation, component lifecycle and world placement. A node is
 * owned by its parent's children_, by a scene's roots_ or, while detached, by whoever holds its
 * unique_ptr; Attach and Detach move it between these. Attach refreshes the active flags first and
 * then lets UpdateLifecycle call the component callbacks that match. Placement setters store local
 * values and mark the subtree stale, and UpdateWorld rebuilds the cached matrices on the next
 * read. Two counters shared by all nodes tell readers that something has changed, though not what.
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldSkipper.h"
#include "platform/scene/Scene.h"

namespace kst {
namespace {

// Moving, hiding or relayering a node raises only g_changes; attaching, reordering and adding a
// component raise both.
unsigned long g_changes = 0;
unsigned long g_shapes = 0;

// Points references that lead into the original subtree at the matching objects of the copy.
class RemapVisitor final : public FieldSkipper {
 public:
  explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
  void Reference(std::string_view, RefBase& ref, const RefType&) override { Remap(ref); }
  void ReferenceList(std::string_view, const RefListAccess& list, const RefType&) override {
    for (size_t i = 0, n = list.size(); i < n; ++i) Remap(list.at(i));
  }

 private:
  void Remap(RefBase& ref) {
    auto it = map_.find(ref.object());
    // References to objects outside the copied subtree, and null ones, are not in the map and keep
    // their target.
    if (it != map_.end()) ref.Reset(it->second);
  }
  const std::unordered_map<const Object*, Object*>& map_;
};

}  // namespace

bool IsNodeObject(Object* o) {
  return dynamic_cast<Node*>(o) != nullptr;
}

unsigned long Node::changeCount() {
  return g_changes;
}
void Node::NoteChange() {
  ++g_changes;
}

unsigned long Node::shapeCount() {
  return g_shapes;
}
void Node::NoteShapeChange() {
  ++g_shapes;
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children and components go first, while this node is still intact for them.
  children_.clear();
  components_.clear();
}

Node* Node::Create(std::string name, Node* parent) {
  std::unique_ptr<Node> n(new Node(std::move(name)));
  Node* raw = n.get();
  // The raw pointer is taken before the move because the tree owns the node from here on. Without
  // a parent the node becomes a top node of the active scene.
  raw->Attach(std::move(n), parent, parent ? nullptr : &Engine::Get().activeScene());
  return raw;
}

std::unique_ptr<Node> Node::CreateDetached(std::string name) {
  return std::unique_ptr<Node>(new Node(std::move(name)));
}

// Works in two passes: Copier clones the whole tree and records each original with its copy, then
// RemapVisitor rewrites references. One pass would not do, since a component may refer to a node
// that is copied later.
std::unique_ptr<Node> Node::InstantiateDetached(const Node& original) {
  std::unordered_map<const Object*, Object*> map;
  // Copy the tree first, detached, so that no component wakes before references are remapped.
  struct Copier {
    std::unordered_map<const Object*, Object*>& map;
    std::unique_ptr<Node> Copy(const Node& src) {
      std::unique_ptr<Node> n(new Node(src.name()));
      n->localPosition_ = src.localPosition_;
      n->localRotation_ = src.localRotation_;
      n->localScale_ = src.localScale_;
      n->layer_ = src.layer_;
      n->activeSelf_ = src.activeSelf_;
      map[&src] = n.get();
      for (auto& c : src.components_) {
        auto copy = c->Clone();
        copy->node_ = n.get();
        map[c.get()] = copy.get();
        n->components_.push_back(std::move(copy));
      }
      for (auto& ch : src.children_) {
        auto child = Copy(*ch);
        // Links are set directly instead of through Attach, so no lifecycle callback runs and no
        // counter moves until the copy is placed.
        child->parent_ = n.get();
        n->children_.push_back(std::move(child));
      }
      return n;
    }
  };
  auto copy = Copier{map}.Copy(original);
  RemapVisitor remap(map);
  // The map holds nodes as well as components; the cast picks the components, as only they
  // describe fields.
  for (auto& [from, to] : map)
    if (auto* c = dynamic_cast<Component*>(to)) c->Fields(remap);
  // The copy has no parent yet, so its top counts as having an active one; Attach works the flags
  // out again for the real place.
  copy->RefreshActive(true);
  return copy;
}

Node* Node::Instantiate(const Node& original, Node* parent) {
  return Place(InstantiateDetached(original), parent);
}

Node* Node::Place(std::unique_ptr<Node> node, Node* parent) {
  KST_ASSERT(node && !node->parent_ && !node->scene_, "Node::Place: the node is already placed");
  Node* raw = node.get();
  raw->Attach(std::move(node), parent, parent ? nullptr : &Engine::Get().activeScene());
  return raw;
}

// Attaches the whole batch before waking any of it, so an Awake already finds the other nodes in
// their places. Nodes wake in list order. One placed below another of the batch is visited twice,
// but the awoken_ and enabledCalled_ flags keep its callbacks from running again.
std::vector<Node*> Node::PlaceAll(std::vector<Placement> placements) {
  std::vector<Node*> placed;
  for (Placement& p : placements) {
    KST_ASSERT(p.node && !p.node->parent_ && !p.node->scene_,
               "Node::PlaceAll: a node is already placed");
    KST_ASSERT(!(p.persistent && p.parent), "Node::PlaceAll: only a top node persists");
    Engine& engine = Engine::Get();
    Scene* scene = p.parent       ? nullptr
                   : p.persistent ? &engine.persistentScene()
                                  : &engine.activeScene();
    Node* raw = p.node.get();
    raw->Attach(std::move(p.node), p.parent, scene, /*wake=*/false);
    placed.push_back(raw);
  }
  // An Awake may destroy other placed nodes at once; those are skipped (and returned as null).
  std::vector<Ref<Node>> refs(placed.begin(), placed.end());
  for (auto& r : refs)
    if (r) r->UpdateLifecycle();
  for (size_t i = 0; i < refs.size(); ++i) placed[i] = refs[i].get();
  return placed;
}

Node* Node::Adopt(std::unique_ptr<Node> child) {
  KST_ASSERT(child && !child->parent_ && !child->scene_, "Node::Adopt: the node is already placed");
  Node* raw = child.get();
  raw->Attach(std::move(child), this, nullptr);
  return raw;
}

// Only a top node stores scene_; nodes below it must climb to the root. The result is null for a
// detached tree.
Scene* Node::scene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->scene_;
}

bool Node::inScene() const {
  return scene() != nullptr;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// Hands ownership to the caller, so dropping the result destroys the node. No lifecycle callback
// runs here: SetParent relies on this to move an active node to another active place without
// OnDisable and OnEnable.
std::unique_ptr<Node> Node::Detach() {
  std::vector<std::unique_ptr<Node>>* owner = nullptr;
  if (parent_) {
    owner = &parent_->children_;
  } else if (scene_) {
    owner = &scene_->roots_;
  }
  KST_ASSERT(owner, "Node::Detach: a detached top node is owned by its holder");
  auto it = std::find_if(owner->begin(), owner->end(), [this](auto& p) { return p.get() == this; });
  KST_ASSERT(it != owner->end(), "Node::Detach: node missing from its owner");
  // The pointer must leave the list before the erase, which would otherwise delete this node.
  std::unique_ptr<Node> self = std::move(*it);
  owner->erase(it);
  parent_ = nullptr;
  scene_ = nullptr;
  MarkWorldStale();
  ++g_shapes;
  return self;
}

// Needs a scene whenever parent is null. With wake false the caller must run UpdateLifecycle
// itself, as PlaceAll does.
void Node::Attach(std::unique_ptr<Node> self, Node* parent, Scene* scene, bool wake) {
  if (parent) {
    parent_ = parent;
    scene_ = nullptr;
    parent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    scene_ = scene;
    scene->roots_.push_back(std::move(self));
  }
  MarkWorldStale();
  ++g_changes;
  ++g_shapes;
  // Must come before UpdateLifecycle, which reads activeInHierarchy_ to decide between waking and
  // disabling.
  RefreshActive(parent ? parent->activeInHierarchy_ : true);
  if (wake) UpdateLifecycle();
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_ && (parent || scene_)) return;
  KST_ASSERT(!parent || !parent->IsChildOf(this), "Node::SetParent: a node cannot go below itself");
  // World values are read before Detach, while the old parent still defines them.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  Scene* targetScene = nullptr;
  if (!parent) {
    targetScene = scene();
    // A node taken out of a detached tree has no scene to stay in, so it goes to the active one.
    if (!targetScene) targetScene = &Engine::Get().activeScene();
  }
  std::unique_ptr<Node> self = Detach();
  Attach(std::move(self), parent, targetScene);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // Divides the parent's scale out per axis: world scale 6 under a parent of scale 2 gives local
    // 3. An axis where the parent's scale is 0 gets 0 instead of a division by zero.
    const Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
    SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                   ps.z != 0 ? worldScale.z / ps.z : 0});
  }
}

size_t Node::siblingIndex() const {
  // A detached top node has no siblings; searching its own children finds no match and gives 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void Node::SetSiblingIndex(size_t index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  const size_t from = siblingIndex();
  // The index counts positions after the node is taken out: in A, B, C, moving A to 1 gives B, A,
  // C. Larger values are clamped to the end, which SetAsLastSibling uses by passing the largest
  // size_t.
  index = std::min(index, list->size() - 1);
  auto self = std::move((*list)[from]);
  list->erase(list->begin() + static_cast<long>(from));
  list->insert(list->begin() + static_cast<long>(index), std::move(self));
  ++g_changes;
  ++g_shapes;
}

void Node::SetAsLastSibling() {
  SetSiblingIndex(static_cast<size_t>(-1));
}

// Takes one path part per round: "a/b" finds child a, then b below it. The first child of a
// matching name wins without backtracking, so b under a second a is not found. Inactive children
// count, and an empty path gives this node.
Node* Node::FindChild(std::string_view path) const {
  const Node* n = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& c : n->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    n = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(n);
}

std::string Node::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

// A node counts as its own child here, which lets SetParent refuse the node itself along with its
// descendants.
bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  ++g_changes;
  // Below an inactive parent the node stays inactive in the hierarchy; the stored activeSelf_
  // takes effect once the parent becomes active.
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  UpdateLifecycle();
}

void Node::SetLayer(int layer) {
  if (layer_ != layer) ++g_changes;
  layer_ = layer;
}

void Node::RefreshActive(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto& c : children_) c->RefreshActive(activeInHierarchy_);
}

// Brings the callbacks of a subtree in line with its active flags. Awake runs once per component,
// while OnEnable and OnDisable alternate through enabledCalled_, so a repeated call with nothing
// changed does nothing.
void Node::UpdateLifecycle() {
  const bool live = activeInHierarchy_ && inScene();
  // Callbacks may add components, which can move the vector's storage; an index and a fresh size()
  // stay valid where iterators would not.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    c->node_ = this;
    if (live) {
      if (!c->awoken_) {
        // Set before Awake, since Awake may call SetActive and so re-enter this method, which must
        // not wake the component again.
        c->awoken_ = true;
        Engine::Get().Register(c);
        c->Awake();
        // Awake may have switched the node off or destroyed things; look again.
        if (!activeInHierarchy_ || i >= components_.size() || components_[i].get() != c) continue;
      }
      if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        Engine::Get().OnComponentActivated(c);
      }
    } else if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
      // Tasks end when their node stops being active.
      if (Engine::Exists()) c->StopAllTasks();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateLifecycle();
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
  KST_ASSERT(component != nullptr, "Node::AddComponent: no component");
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  ++g_changes;
  ++g_shapes;
  // On an inactive or detached node the component just waits; UpdateLifecycle wakes it later.
  if (activeInHierarchy_ && inScene()) {
    if (!raw->awoken_) {
      raw->awoken_ = true;
      Engine::Get().Register(raw);
      raw->Awake();
    }
    // The active flag is read again because Awake may have switched the node off.
    if (raw->enabled_ && !raw->enabledCalled_ && activeInHierarchy_) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
      Engine::Get().OnComponentActivated(raw);
    }
  }
  return raw;
}

// ----- placement -----

// Setting a placement to the value it has changes nothing: the subtree's world placements stay
// valid (a refresh of thousands of markers sets many values again).
void Node::SetLocalPosition(const Vec3& p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  MarkWorldStale();
  ++g_changes;
}

void Node::SetLocalRotation(const Quat& q) {
  // Normalised before comparing, because the stored rotation is normalised too; a scaled form of
  // the same quaternion could otherwise look like a change.
  const Quat normalised = glm::normalize(q);
  if (normalised == localRotation_) return;
  localRotation_ = normalised;
  MarkWorldStale();
  ++g_changes;
}

void Node::SetLocalScale(const Vec3& s) {
  if (s == localScale_) return;
  localScale_ = s;
  MarkWorldStale();
  ++g_changes;
}

void Node::MarkWorldStale() {
  // Relies on a stale node having only stale descendants, so the walk can stop here. UpdateWorld
  // keeps this true by refreshing the parent before the child.
  if (worldStale_) return;
  worldStale_ = true;
  for (auto& c : children_) c->MarkWorldStale();
}

void Node::UpdateWorld() const {
  if (!worldStale_) return;
  // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
  // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0) in the parent.
  const Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    world_ = parent_->world_ * local;
    // Combined from the rotations rather than taken out of the matrix, where scale is mixed in.
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldStale_ = false;
}

Mat4 Node::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

Mat4 Node::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vec3 Node::position() const {
  // localPosition_ is in the parent's space, so the parent's matrix suffices and this node's own
  // need not be rebuilt.
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Node::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Node::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Node::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Multiplies scales axis by axis up the tree and leaves rotations out, so it is exact only where
// no rotation mixes unequally scaled axes.
Vec3 Node::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Node::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1));
}

Vec3 Node::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}

Vec3 Node::TransformDirection(const Vec3& d) const {
  return rotation() * d;
}

Vec3 Node::InverseTransformDirection(const Vec3& d) const {
  return glm::inverse(rotation()) * d;
}

void Node::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 dir = target - position();
  // A target at the node's own position gives no direction to face, so the rotation stays.
  if (glm::length(dir) < 1e-9f) return;
  SetRotation(LookRotation(dir, up));
}

void Node::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = AngleAxis(degrees, axis);
  // Turns the offset from the pivot: a half turn about y around (1, 0, 0) takes (3, 0, 0) to (-1,
  // 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Node::Rotate(const Vec3& eulerDegrees, bool relativeToSelf) {
  const Quat q = EulerToQuat(eulerDegrees);
  if (relativeToSelf) {
    // Multiplying on the right turns about the node's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Node::Translate(const Vec3& offset, bool relativeToSelf) {
  // TransformDirection rotates without scaling, so an offset of length 1 moves the node 1 world
  // unit whatever its scale.
  SetPosition(position() + (relativeToSelf ? TransformDirection(offset) : offset));
}

// A null node is passed over, so callers with an optional node need no check.
void SetShown(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace kst
