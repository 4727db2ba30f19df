/*
 * Keeps component factories by type name and calls the matching one to make each new component.
 */
#include "platform/scenefile/ComponentRegistry.h"

#include "platform/core/Log.h"

namespace kst {

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(std::string_view typeName, Factory factory) {
  KST_ASSERT(!typeName.empty() && factory != nullptr,
             "ComponentRegistry::Add: a type needs a name and a factory");
  // A factory is a plain function pointer, so there is nothing to move and capturing lambdas don't
  // fit.
  table_.Set(typeName, factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
  const Factory* f = table_.Find(typeName);
  return f ? (*f)() : nullptr;
}

}  // namespace kst
