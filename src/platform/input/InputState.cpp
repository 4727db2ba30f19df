/*
 * Answers queries from one function-local snapshot of the input state, which SetCurrent overwrites
 * in place. Button queries share a range check before they index their flag arrays, axis queries
 * turn a name into an array position, and the any-key queries combine the key bitsets with the
 * mouse buttons.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace kst {
namespace {

// Same order as the Axis enum, because GetAxis uses a name's position here as the index into
// axes_.
constexpr std::array<std::string_view, 3> kAxisNames = {"Mouse X", "Mouse Y", "Mouse ScrollWheel"};

InputState& CurrentState() {
  static InputState state;
  return state;
}

}  // namespace

const InputState& InputState::Current() {
  return CurrentState();
}
void InputState::SetCurrent(const InputState& state) {
  // Assigns into the same object, so a reference from Current() then shows the new frame;
  // references to single touches must not be kept across this call.
  CurrentState() = state;
}

const Touch& InputState::GetTouch(int index) const {
  KST_ASSERT(index >= 0 && index < touchCount(), "InputState::GetTouch: no touch of that index");
  return touches_[static_cast<std::size_t>(index)];
}

std::size_t InputState::CheckedButton(int button, const char* message) {
  KST_ASSERT(button >= 0 && button < kMouseButtonCount, message);
  return static_cast<std::size_t>(button);
}

bool InputState::GetMouseButton(int button) const {
  return buttonHeld_[CheckedButton(button, "InputState::GetMouseButton: button must be 0, 1 or 2")];
}

bool InputState::GetMouseButtonDown(int button) const {
  return buttonDown_[CheckedButton(button,
                                   "InputState::GetMouseButtonDown: button must be 0, 1 or 2")];
}

bool InputState::GetMouseButtonUp(int button) const {
  return buttonUp_[CheckedButton(button, "InputState::GetMouseButtonUp: button must be 0, 1 or 2")];
}

float InputState::GetAxis(std::string_view name) const {
  static_assert(kAxisNames.size() == kAxisCount);
  const auto found = std::ranges::find(kAxisNames, name);
  // The match is exact, including case: "Mouse ScrollWheel" is found at position 2 and reads
  // axes_[2].
  if (found != kAxisNames.end()) return axes_[std::size_t(found - kAxisNames.begin())];
  Fail("InputState::GetAxis: unknown axis \"" + std::string(name) + "\"");
}

bool InputState::AnyKey() const {
  return keyHeld_.any() || std::ranges::any_of(buttonHeld_, [](bool b) { return b; });
}

bool InputState::AnyKeyDown() const {
  return keyDown_.any() || std::ranges::any_of(buttonDown_, [](bool b) { return b; });
}

}  // namespace kst
