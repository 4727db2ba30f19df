/*
 * Wraps access to the controller's references, so that a command can go on when the layout lacks
 * one. Lookups return null after logging the field's name, and the steps built on them pass that
 * null along or test it.
 */
#include "ui/ControlSteps.h"

#include <string>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "ui/GUIControl.h"

namespace kst {

void ReportUnassigned(std::string_view field) {
  Log::Error("GUIControl: the scene layout assigns no " + std::string(field));
}

// Applies the member pointer to this controller; the name travels with it for the log line.
Node* Required(const GUIControl& gc, const GUINodeField& field) {
  return Required(gc.*field.member, field.name);
}

ApplicationData* RequiredState(const GUIControl& gc) {
  if (ApplicationData* ado = gc.applicationData()) return ado;
  ReportUnassigned("ADO (the application state)");
  return nullptr;
}

void SetShown(const GUIControl& gc, const GUINodeField& field, bool shown) {
  SetShown(Required(gc, field), shown);
}

void SetShown(const GUIControl& gc, std::span<const GUINodeField> fields, bool shown) {
  // Each field is looked up separately, so an unassigned one doesn't stop the rest.
  for (const GUINodeField& field : fields) SetShown(gc, field, shown);
}

bool ToggleShown(Node* node) {
  if (!node) return false;
  node->SetActive(!node->activeSelf());
  return node->activeSelf();
}

bool IsShown(const Node* node) {
  return node && node->activeSelf();
}

void WriteSettings(const GUIControl& gc) {
  if (ApplicationData* ado = RequiredState(gc)) ado->WriteSettingsFile();
}

}  // namespace kst
