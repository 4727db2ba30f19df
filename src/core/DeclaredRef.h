#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"

namespace kst {

// A component type name usable as a template argument: VisitDeclaredRef<"Toggle">(…).
template <std::size_t N>
struct ComponentTypeName {
  constexpr ComponentTypeName(const char (&text)[N]) { std::copy_n(text, N, name); }  // NOLINT
  char name[N];
};

// Describes a reference field to a component class that this file only declares (the hubs refer
// to components of many subsystems without including them all). A scene file's link is checked
// by the component's type name rather than by a cast; the named classes are final, so the name
// identifies the class exactly.
template <ComponentTypeName Name, class T>
void VisitDeclaredRef(FieldVisitor& v, std::string_view field, Ref<T>& ref) {
  static constexpr auto accepts = [](Object* o) {
    auto* component = dynamic_cast<Component*>(o);
    return component && std::string_view(component->TypeName()) == Name.name;
  };
  v.Reference(field, ref, RefType{false, Name.name, accepts});
}

template <ComponentTypeName Name, class T>
void VisitDeclaredRefList(FieldVisitor& v, std::string_view field, std::vector<Ref<T>>& list) {
  static constexpr auto accepts = [](Object* o) {
    auto* component = dynamic_cast<Component*>(o);
    return component && std::string_view(component->TypeName()) == Name.name;
  };
  RefListAccess access{[&list] { return list.size(); },
                       [&list](size_t i) -> RefBase& { return list[i]; },
                       [&list](size_t n) { list.resize(n); }};
  v.ReferenceList(field, access, RefType{false, Name.name, accepts});
}

// The components of the named declared class on `root` and below it, depth first.
template <ComponentTypeName Name, class T>
std::vector<Ref<T>> CollectDeclared(const Node& root, bool includeInactive) {
  std::vector<Ref<T>> out;
  for (Component* c : root.GetComponentsInChildren<Component>(includeInactive)) {
    if (std::string_view(c->TypeName()) != Name.name) continue;
    out.emplace_back().Reset(c);
  }
  return out;
}

}  // namespace kst
