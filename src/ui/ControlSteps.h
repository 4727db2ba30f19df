#pragma once

#include <span>
#include <string_view>

#include "platform/scene/Node.h"
#include "platform/scene/Object.h"

namespace kst {

class ApplicationData;
class GUIControl;

// Small steps that commands take on the interface controller's references. The layout must
// assign every widget a command touches; one it leaves unassigned is a fault of the layout, which
// is data: the step is skipped with an error-log line naming the field, and the command goes on.
// (The few scene nodes that may be absent on purpose are tested by the commands themselves.)

// Writes "GUIControl: the scene layout assigns no <field>" to the error log.
void ReportUnassigned(std::string_view field);

// The referenced object; null (reported) when the reference is empty.
template <class T>
T* Required(const Ref<T>& ref, std::string_view field) {
  if (T* object = ref.get()) return object;
  ReportUnassigned(field);
  return nullptr;
}

// A node reference of the interface controller together with its field name.
struct GUINodeField {
  Ref<Node> GUIControl::*member;
  std::string_view name;
};
#define KST_GC_NODE(field) (::kst::GUINodeField{&::kst::GUIControl::field, #field})

Node* Required(const GUIControl& gc, const GUINodeField& field);
// The application state of the controller; null (reported) without one.
ApplicationData* RequiredState(const GUIControl& gc);

// Shows or hides a field's node (SetShown(Node*, bool) of platform/scene/Node.h); an unassigned
// field is reported.
void SetShown(const GUIControl& gc, const GUINodeField& field, bool shown);
void SetShown(const GUIControl& gc, std::span<const GUINodeField> fields, bool shown);
// Flips a node's own active flag; the new state (false for null).
bool ToggleShown(Node* node);
// Shown by its own active flag (false for null).
bool IsShown(const Node* node);

// Writes the settings file of the user's options.
void WriteSettings(const GUIControl& gc);

}  // namespace kst
