#pragma once

#include <array>
#include <bitset>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"
#include "platform/input/InputState.h"

namespace kst {

// Gathers the raw events of a frame and turns them into the snapshot the logic reads in the next
// frame. Held keys, buttons and fingers carry over from frame to frame; down and up flags,
// pointer movement and wheel movement count only for the frame in which they were reported. A key
// pressed and released within one frame is held in that frame (a short tap is not lost); a button
// is not. Pointer movement before a press, while no button is held, is dropped with the press, so
// that a press away from where the pointer last was drags from the press.
//
// Touches keep the order in which the fingers came down. A finger reported down in a frame is in
// phase Began; in later frames it is Moved when its position changed since the previous frame and
// Stationary otherwise; in the frame it is reported up (or cancelled) it is Ended (Canceled) and
// it disappears from the frame after. A finger that comes down and goes up within one frame shows
// for that one frame as Ended. Events for a finger that is not down, and a second "down" of a
// finger that is (treated as a move), do not disturb the others. Mouse buttons other than 0, 1
// and 2 are ignored.
class InputSource {
 public:
  // "Mouse X" / "Mouse Y" per pixel of pointer movement.
  static constexpr float kDefaultMouseAxisPerPixel = 0.1f;

  void Apply(const InputEvent& event);
  InputState NextFrame();

  void SetMouseAxisPerPixel(float scale) { mouseAxisPerPixel_ = scale; }
  glm::vec2 pointerPosition() const { return pointer_; }

 private:
  struct Finger {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 previous{0.0f};  // position in the last snapshot
    bool began = false;
    bool ended = false;
    bool canceled = false;
  };

  void ApplyFinger(const FingerChanged& event);
  Finger* FindFinger(int id);

  float mouseAxisPerPixel_ = kDefaultMouseAxisPerPixel;
  glm::vec2 pointer_{0.0f};
  glm::vec2 pointerMotion_{0.0f};
  float scroll_ = 0.0f;
  std::array<bool, InputState::kMouseButtonCount> buttonHeld_{};
  std::array<bool, InputState::kMouseButtonCount> buttonDown_{};
  std::array<bool, InputState::kMouseButtonCount> buttonUp_{};
  std::bitset<kKeyCount> keyHeld_;
  std::bitset<kKeyCount> keyDown_;
  std::bitset<kKeyCount> keyUp_;
  std::vector<Finger> fingers_;
};

}  // namespace kst
