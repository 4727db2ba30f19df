#pragma once

#include <memory>
#include <type_traits>

#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Object.h"
#include "platform/task/Task.h"

namespace kst {

class Node;

// A behaviour or a piece of data on a node. The engine calls the lifecycle hooks:
// Awake (once, when the node is first active in a scene), OnEnable / OnDisable (as the component
// becomes active and enabled or stops being so), Start (once, at the start of the first frame in
// which it is active and enabled), Update (every frame while active and enabled), LateUpdate
// (after every component's Update of the frame, for the types whose UsesLateUpdate says so: what
// follows something that others move, such as the camera), OnDestroy.
class Component : public Object {
 public:
  Component() = default;
  // Copies hold the fields only; the copy is attached, awoken and started anew.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  ~Component() override = default;

  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Lists the fields for scene files, the state dump and the copying of node templates.
  virtual void Fields(FieldVisitor&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // Asked once, when the component is attached.
  virtual bool UsesLateUpdate() const { return false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Whether the type has an Update of its own; those that do not stay out of the frame's update
  // pass (thousands of labels' texts and rectangles would otherwise be looked at every frame).
  // KST_COMPONENT answers it for each type.
  virtual bool HasUpdate() const { return true; }

  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its node is active in the hierarchy of a scene.
  bool isActiveAndEnabled() const;

  // Starts a frame task owned by this component: it runs at once up to its first wait and
  // resumes in later frames; it ends when this component's tasks are stopped or it is destroyed.
  TaskHandle StartTask(Task task);
  void StopAllTasks();

  template <class T>
  T* GetComponent() const;

 private:
  friend class Node;
  friend class Engine;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable has run and OnDisable not yet
  bool registered_ = false;
};

// Declares the type name and copying of a component class: put it first in the class body.
#define KST_COMPONENT(Type)                                                        \
 public:                                                                           \
  static constexpr const char* kTypeName = #Type;                                  \
  const char* TypeName() const override {                                          \
    return kTypeName;                                                              \
  }                                                                                \
  std::unique_ptr<::kst::Component> Clone() const override {                       \
    return std::make_unique<Type>(*this);                                          \
  }                                                                                \
  bool HasUpdate() const override {                                                \
    return !std::is_same_v<decltype(&Type::Update), void (::kst::Component::*)()>; \
  }

}  // namespace kst
