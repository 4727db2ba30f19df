#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/FieldVisitor.h"

namespace kst {

class Node;
class Object;
class Engine;

// How scene files and the state dump name nodes and components: a node by its path of names
// from a top node ("Canvas/Panel/Button"), a component by its node's path and type name
// ("Canvas/Panel/Button:Toggle"). Lookups see inactive nodes too, since loaded content is often
// switched off.
class ScenePath {
 public:
  struct Parts {
    std::string_view node;  // "Canvas/Panel/Button"
    std::string_view type;  // "Toggle", or empty
  };
  // Splits "path:Type" at its last colon.
  static Parts Split(std::string_view reference);

  // The node at `path` whose first name is one of `tops` (first match); null when absent.
  static Node* Find(const std::vector<Node*>& tops, std::string_view path);
  // The same among the top nodes of every loaded scene, the persistent one first.
  static Node* FindInScenes(const Engine& engine, std::string_view path);

  // The object a reference of `type` names on `node`: the node itself for node references, else
  // the first component that the type accepts (and, when `typeName` is given, whose type name it
  // is). Null when there is none.
  static Object* Target(Node* node, const RefType& type, std::string_view typeName);

  // The path of a node, or of the node of a component (as the state dump shows references);
  // empty for null.
  static std::string Of(const Object* object);
};

}  // namespace kst
