#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scenefile/NamedTable.h"

namespace kst {

// Maps component type names (as written in scene files) to factories that make a component with
// its default field values. The fields themselves are read through Component::Fields.
//
// Registration is explicit: each layer has one function that adds its component types, and
// RegisterAllTypes (src/program/AllTypes.h) calls them all. Self-registering static
// objects are avoided on purpose: the linker leaves out object files of a static library that
// nothing references, and a component that only scene files name is referenced by nothing.
class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  // The registry the program uses; tests may build registries of their own.
  static ComponentRegistry& Global();

  // Adds (or replaces) the factory for `typeName`.
  void Add(std::string_view typeName, Factory factory);
  template <class T>
  void Add() {
    Add(T::kTypeName, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
  }

  bool Has(std::string_view typeName) const { return table_.Find(typeName) != nullptr; }
  // A new component of the type, or null when the name is not registered.
  std::unique_ptr<Component> Create(std::string_view typeName) const;
  void Clear() { table_.Clear(); }

 private:
  NamedTable<Factory> table_;
};

}  // namespace kst
