// The interface controller's command entry point and its analytics operation.
#include <string>

#include "core/ApplicationData.h"
#include "platform/env/Environment.h"
#include "platform/env/QuitRequest.h"
#include "ui/CommandTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

void SendEvent(std::string_view name, const AnalyticsSink::EventData* data) {
  // The editor is where the app is developed; its events would only distort the figures.
  if (Environment::Current().platform() == RuntimePlatform::WindowsEditor) return;
  if (AnalyticsSink* sink = AnalyticsSink::Current()) sink->CustomEvent(name, data);
}

}  // namespace

void GUIControl::GUICommand(std::string_view command) {
  // A copy: the text may belong to a widget that the command itself destroys.
  const std::string text(command);
  CommandTable::Main().Dispatch(*this, text);
}

void GUIControl::AnalyticSendData(std::string_view CustomEventName) {
  SendEvent(CustomEventName, nullptr);
}

void GUIControl::AnalyticSendData(std::string_view CustomEventName,
                                  const AnalyticsSink::EventData& data) {
  SendEvent(CustomEventName, &data);
}

GUIControl::~GUIControl() {
  OnDisable();
}

// The active controller is also the one that answers whether Escape ends the program: Escape
// steps back, and ends the program only from the main menu with nothing open, on the second
// press (Back).
void GUIControl::OnEnable() {
  CommandSink::SetCurrent(this);
  QuitRequest::SetEscapeAnswer([this] { return Back(); });
}

void GUIControl::OnDisable() {
  if (CommandSink::Current() != this) return;
  CommandSink::SetCurrent(nullptr);
  QuitRequest::SetEscapeAnswer({});
}

ApplicationData* GUIControl::applicationData() const {
  return ADO.get();
}

}  // namespace kst
