#pragma once

#include <glm/vec2.hpp>

namespace kst {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in one frame. Positions are screen pixels with the origin at the
// bottom-left corner and y pointing up; deltaPosition is the movement since the previous frame
// (zero in the frame the finger comes down).
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace kst
