/*
 * Resolves a textual reference in steps: Split cuts off the type name, Find walks the names to a
 * node, and Target picks that node or one of its components. A failed lookup gives null, which
 * Target accepts, so the calls can be chained.
 */
#include "platform/scenefile/ScenePath.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"

namespace kst {

ScenePath::Parts ScenePath::Split(std::string_view reference) {
  // The last colon decides: "a:b:C" gives path "a:b" and type "C".
  const size_t colon = reference.rfind(':');
  if (colon == std::string_view::npos) return {reference, {}};
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

Node* ScenePath::Find(const std::vector<Node*>& tops, std::string_view path) {
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  if (slash != std::string_view::npos && rest.empty()) return nullptr;  // "a/"
  for (Node* top : tops) {
    if (!top || top->name() != first) continue;
    if (rest.empty()) return top;
    // Tops may share a name, so a miss below this one moves on to the next.
    if (Node* hit = top->FindChild(rest)) return hit;
  }
  return nullptr;
}

Node* ScenePath::FindInScenes(const Engine& engine, std::string_view path) {
  std::vector<Node*> tops;
  for (Scene* s : engine.allScenes())
    for (auto& r : s->roots()) tops.push_back(r.get());
  return Find(tops, path);
}

Object* ScenePath::Target(Node* node, const RefType& type, std::string_view typeName) {
  if (!node) return nullptr;
  if (type.isNode) return typeName.empty() ? node : nullptr;
  // The first accepted component in the node's order wins; a type name must match exactly.
  for (auto& c : node->components())
    if (type.accepts(c.get()) && (typeName.empty() || typeName == c->TypeName())) return c.get();
  return nullptr;
}

std::string ScenePath::Of(const Object* object) {
  if (!object) return {};
  if (auto* n = dynamic_cast<const Node*>(object)) return n->path();
  if (auto* c = dynamic_cast<const Component*>(object)) return c->node() ? c->node()->path() : "";
  return {};
}

}  // namespace kst
