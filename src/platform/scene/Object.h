#pragma once

#include <memory>
#include <string>
#include <type_traits>

namespace kst {

class Object;

// Shared between an object and every reference to it; cleared when the object dies, so a
// reference can never dangle.
struct LifeToken {
  Object* object = nullptr;
};

// Base of every scene object (nodes and components). Objects are owned by the scene graph;
// everything else holds a Ref, which reads as empty once the object has been destroyed.
class Object {
 public:
  Object();
  // A copy is a new object: it gets a life token of its own (references to the original stay
  // with the original).
  Object(const Object&);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
  // True once a destroy has been asked for; the object itself goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 protected:
  void MarkDestroyPending() { destroyPending_ = true; }
  friend class Engine;

 private:
  std::shared_ptr<LifeToken> life_;
  bool destroyPending_ = false;
};

// Untyped weak reference; see Ref<T>.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) : token_(o ? o->lifeToken() : nullptr) {}
  Object* object() const { return token_ ? token_->object : nullptr; }
  void Reset(const Object* o = nullptr) { token_ = o ? o->lifeToken() : nullptr; }
  bool operator==(const RefBase& other) const { return object() == other.object(); }
  // Asks the processor to load what object() reads (a hint for passes over many references).
  void Prefetch() const { __builtin_prefetch(token_.get()); }

 private:
  std::shared_ptr<LifeToken> token_;
};

// Weak, typed reference to a node or component. Empty after the target is destroyed.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* o) : RefBase(o) {}  // NOLINT: implicit on purpose, like a pointer
  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return object() != nullptr; }
  bool operator==(const T* o) const { return get() == o; }
};

}  // namespace kst
