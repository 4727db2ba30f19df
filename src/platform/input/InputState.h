#pragma once

#include <array>
#include <bitset>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace kst {

// What the input devices did in one frame, as the logic reads it. The frame loop takes a new
// snapshot at the start of every frame (InputSource::NextFrame) and makes it current; the logic
// reads InputState::Current(). "Down" and "up" flags hold only in the frame in which the change
// happened; "held" flags hold in every frame from the press to the frame before the release.
// Screen positions are pixels, origin at the bottom-left corner, y up.
class InputState {
 public:
  static constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle

  static const InputState& Current();
  static void SetCurrent(const InputState& state);

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  glm::vec2 mousePosition() const { return pointer_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  // "Mouse X" and "Mouse Y": pointer movement in this frame, 0.1 per pixel unless the source is
  // set otherwise; "Mouse ScrollWheel": wheel movement in this frame. Other names are a
  // caller's bug.
  float GetAxis(std::string_view name) const;

  bool GetKey(Key key) const { return keyHeld_[Index(key)]; }
  bool GetKeyDown(Key key) const { return keyDown_[Index(key)]; }
  bool GetKeyUp(Key key) const { return keyUp_[Index(key)]; }
  // Whether any key or any mouse button is held.
  bool AnyKey() const;
  // Whether any key or any mouse button went down in this frame.
  bool AnyKeyDown() const;

 private:
  friend class InputSource;
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  static std::size_t CheckedButton(int button, const char* message);

  std::vector<Touch> touches_;
  glm::vec2 pointer_{0.0f};
  std::array<bool, kMouseButtonCount> buttonHeld_{};
  std::array<bool, kMouseButtonCount> buttonDown_{};
  std::array<bool, kMouseButtonCount> buttonUp_{};
  // Indexed by Axis.
  enum Axis { kMouseX, kMouseY, kScrollWheel, kAxisCount };
  std::array<float, kAxisCount> axes_{};
  std::bitset<kKeyCount> keyHeld_;
  std::bitset<kKeyCount> keyDown_;
  std::bitset<kKeyCount> keyUp_;
};

}  // namespace kst
