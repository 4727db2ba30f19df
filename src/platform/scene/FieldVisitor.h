#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Object.h"

namespace kst {

class Node;
class Component;

// What a reference field may point at: a node, or a component of one type.
struct RefType {
  bool isNode = true;
  const char* typeName = "Node";
  bool (*accepts)(Object*) = nullptr;
};

// Access to a list of references without knowing its element type.
struct RefListAccess {
  std::function<size_t()> size;
  std::function<RefBase&(size_t)> at;
  std::function<void(size_t)> resize;
};

// Access to an asset field without knowing its asset type.
struct AssetAccess {
  std::function<std::shared_ptr<Asset>()> get;
  std::function<bool(const std::shared_ptr<Asset>&)> set;  // false: the asset has the wrong kind
};

// Access to a list of assets without knowing their type.
struct AssetListAccess {
  std::function<size_t()> size;
  std::function<std::shared_ptr<Asset>(size_t)> get;
  std::function<bool(size_t, const std::shared_ptr<Asset>&)> set;  // false: wrong kind
  std::function<void(size_t)> resize;
};

// One description of a component's fields serves the scene files (reading), the state dump
// (writing), and the copying of node templates (remapping references). Components list their
// fields in Component::Fields with the Visit helpers below.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(std::string_view name, bool& v) = 0;
  virtual void Field(std::string_view name, int& v) = 0;
  virtual void Field(std::string_view name, float& v) = 0;
  virtual void Field(std::string_view name, double& v) = 0;
  virtual void Field(std::string_view name, std::string& v) = 0;
  virtual void Field(std::string_view name, Vec2& v) = 0;
  virtual void Field(std::string_view name, Vec3& v) = 0;
  virtual void Field(std::string_view name, Vec4& v) = 0;
  virtual void Field(std::string_view name, std::vector<std::string>& v) = 0;
  virtual void Field(std::string_view name, std::vector<float>& v) = 0;
  virtual void Field(std::string_view name, std::vector<int>& v) = 0;
  virtual void Reference(std::string_view name, RefBase& ref, const RefType& type) = 0;
  virtual void ReferenceList(std::string_view name, const RefListAccess& list,
                             const RefType& type) = 0;
  virtual void AssetField(std::string_view name, const AssetAccess& asset) = 0;
  virtual void AssetList(std::string_view name, const AssetListAccess& list) = 0;
};

// True when `o` is a node (defined where Node is complete).
bool IsNodeObject(Object* o);

template <class T>
RefType RefTypeOf() {
  if constexpr (std::is_same_v<T, Node>) {
    return RefType{true, "Node", &IsNodeObject};
  } else {
    return RefType{false, T::kTypeName, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
  }
}

template <class T>
void Visit(FieldVisitor& v, std::string_view name, T& field) {
  if constexpr (std::is_enum_v<T>) {
    int value = static_cast<int>(field);
    v.Field(name, value);
    field = static_cast<T>(value);
  } else {
    v.Field(name, field);
  }
}

template <class T>
void Visit(FieldVisitor& v, std::string_view name, Ref<T>& ref) {
  v.Reference(name, ref, RefTypeOf<T>());
}

template <class T>
void Visit(FieldVisitor& v, std::string_view name, std::vector<Ref<T>>& list) {
  RefListAccess access{[&list] { return list.size(); },
                       [&list](size_t i) -> RefBase& { return list[i]; },
                       [&list](size_t n) { list.resize(n); }};
  v.ReferenceList(name, access, RefTypeOf<T>());
}

template <class T>
requires std::is_base_of_v<Asset, T>
void Visit(FieldVisitor& v, std::string_view name, std::shared_ptr<T>& asset) {
  AssetAccess access{[&asset] { return std::static_pointer_cast<Asset>(asset); },
                     [&asset](const std::shared_ptr<Asset>& a) {
                       if (!a) {
                         asset.reset();
                         return true;
                       }
                       auto typed = std::dynamic_pointer_cast<T>(a);
                       if (!typed) return false;
                       asset = std::move(typed);
                       return true;
                     }};
  v.AssetField(name, access);
}

template <class T>
requires std::is_base_of_v<Asset, T>
void Visit(FieldVisitor& v, std::string_view name, std::vector<std::shared_ptr<T>>& list) {
  AssetListAccess access{[&list] { return list.size(); },
                         [&list](size_t i) { return std::static_pointer_cast<Asset>(list[i]); },
                         [&list](size_t i, const std::shared_ptr<Asset>& a) {
                           if (!a) {
                             list[i].reset();
                             return true;
                           }
                           auto typed = std::dynamic_pointer_cast<T>(a);
                           if (!typed) return false;
                           list[i] = std::move(typed);
                           return true;
                         },
                         [&list](size_t n) { list.resize(n); }};
  v.AssetList(name, access);
}

}  // namespace kst
