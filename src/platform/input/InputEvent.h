#pragma once

#include <variant>

#include <glm/vec2.hpp>

#include "platform/input/Key.h"

namespace kst {

// Raw input as the window (or a script) reports it during a frame; InputSource turns the events
// of a frame into the next InputState. Positions are screen pixels, origin bottom-left, y up.

// The pointer moved to a position; the movement counts for the "Mouse X" and "Mouse Y" axes.
struct PointerMoved {
  glm::vec2 position;
};
// The pointer was placed at a position without moving there (no axis movement).
struct PointerPlaced {
  glm::vec2 position;
};
// Mouse button 0 (left), 1 (right) or 2 (middle) went down or up.
struct MouseButtonChanged {
  int button;
  bool down;
};
// The scroll wheel turned by this many axis units (the window maps one notch to 0.1).
struct WheelScrolled {
  float amount;
};
struct KeyChanged {
  Key key;
  bool down;
};
enum class FingerAction { Down, Move, Up, Cancel };
struct FingerChanged {
  int fingerId;
  FingerAction action;
  glm::vec2 position;
};

using InputEvent = std::variant<PointerMoved, PointerPlaced, MouseButtonChanged, WheelScrolled,
                                KeyChanged, FingerChanged>;

}  // namespace kst
