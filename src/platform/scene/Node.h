#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace kst {

class Scene;

// A named node of the scene graph: placement relative to its parent, an active flag, a render
// layer and components. Nodes are owned by their parent or, at the top, by their scene; a node
// outside every scene (a node template) never runs its components.
class Node final : public Object {
 public:
  // Makes a node below `parent`, or at the top of the engine's active scene when parent is null.
  static Node* Create(std::string name, Node* parent = nullptr);
  // Makes a node that belongs to no scene (node templates, content being built).
  static std::unique_ptr<Node> CreateDetached(std::string name);
  // Deep copy of `original` with its components; references that pointed inside the original
  // point to the matching objects of the copy. Placed below `parent` (or at the top of the active
  // scene), keeping the original's local placement.
  static Node* Instantiate(const Node& original, Node* parent = nullptr);
  static std::unique_ptr<Node> InstantiateDetached(const Node& original);
  // Hands an owned node (and its subtree) to the scene graph: below `parent`, or at the top of the
  // active scene when parent is null. Its components wake as the placement makes them active.
  static Node* Place(std::unique_ptr<Node> node, Node* parent = nullptr);
  // Places several trees at once: every one is in the scene graph before any of their components
  // wakes, so that Awake can find the others (scene files load this way). Returns the placed
  // nodes in order (null for one that an Awake destroyed at once).
  struct Placement {
    std::unique_ptr<Node> node;
    Node* parent = nullptr;   // null: at the top of a scene
    bool persistent = false;  // at the top of the persistent scene instead of the active one
  };
  static std::vector<Node*> PlaceAll(std::vector<Placement> placements);
  // Adds an owned node as the last child of this node.
  Node* Adopt(std::unique_ptr<Node> child);

  ~Node() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // ----- hierarchy -----
  Node* parent() const { return parent_; }
  Scene* scene() const;
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return children_[i].get(); }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  // Moves this node below `parent` (null: to the top of its scene). With worldPositionStays the
  // world placement is kept, otherwise the local placement.
  void SetParent(Node* parent, bool worldPositionStays = true);
  size_t siblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  // Child by relative path "a/b" (inactive children included); null when absent.
  Node* FindChild(std::string_view path) const;
  // "root/child/grandchild"
  std::string path() const;
  bool IsChildOf(const Node* ancestor) const;  // true for the node itself too
  Node* root();

  // ----- activation and layer -----
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  int layer() const { return layer_; }
  void SetLayer(int layer);

  // ----- placement -----
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;  // rotation only
  Vec3 InverseTransformDirection(const Vec3& d) const;

  // Turns the node so that forward points at `target` and up lies toward `up`.
  void LookAt(const Vec3& target, const Vec3& up = kUp);
  // Turns the node (placement and rotation) about the line through `point` along `axis`.
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  // Turns by Euler angles, in local space (relativeToSelf) or world space.
  void Rotate(const Vec3& eulerDegrees, bool relativeToSelf = true);
  void Translate(const Vec3& offset, bool relativeToSelf = true);

  // Counts every change of placement, activation, layer or components anywhere, so that the
  // renderer can tell whether anything moved since it last drew.
  static unsigned long changeCount();
  static void NoteChange();
  // Counts every change of the shape of the trees: a node attached, detached or moved among its
  // siblings, a component added to or removed from a node. What was gathered from a subtree (its
  // components of a type, say) still holds while the count stands.
  static unsigned long shapeCount();

  // ----- components -----
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  // This node's and its descendants' components, depth first; inactive nodes only on request.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive, false);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class Engine;
  static void NoteShapeChange();
  // The component as a T, or null. A final type is known by its exact type, which is much
  // quicker than a cast through the hierarchy: the searches of thousands of markers' nodes
  // mostly meet components of other types.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>)
      return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  friend class Scene;
  explicit Node(std::string name);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) {
        out.push_back(t);
        if (firstOnly) return;
      }
    for (auto& ch : children_) {
      ch->CollectInChildren<T>(out, includeInactive, firstOnly);
      if (firstOnly && !out.empty()) return;
    }
  }

  std::unique_ptr<Node> Detach();
  void Attach(std::unique_ptr<Node> self, Node* parent, Scene* scene, bool wake = true);
  void RefreshActive(bool parentActive);
  // Runs Awake / OnEnable / OnDisable on this subtree as its state now requires.
  void UpdateLifecycle();
  bool inScene() const;

  std::string name_;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on top nodes; children ask their root
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  // The world placement, worked out when first asked for and kept until this node or one above
  // it moves or changes parent. A node is worked out after its parent, so the nodes below a stale
  // node are stale too, and marking stops at a node that already is.
  void MarkWorldStale();
  void UpdateWorld() const;
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool worldStale_ = true;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  int layer_ = 0;
};

// Shows or hides a node through its own active flag; no node does nothing. (Interface code
// steers widgets through references the layout may leave empty.)
void SetShown(Node* node, bool shown);
inline void SetShown(const Ref<Node>& node, bool shown) {
  SetShown(node.get(), shown);
}
// The node of a referenced component (a label, a picture).
template <class T>
requires std::is_base_of_v<Component, T>
void SetShown(const Ref<T>& component, bool shown) {
  SetShown(component ? component->node() : nullptr, shown);
}

template <class T>
T* Component::GetComponent() const {
  return node_ ? node_->GetComponent<T>() : nullptr;
}

}  // namespace kst
