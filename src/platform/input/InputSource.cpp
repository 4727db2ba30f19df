/*
 * Gathers input events between snapshots. Apply folds each event into the running state: held
 * flags, one-frame flags, summed motion and a list of fingers. NextFrame copies that state into an
 * InputState and then clears what counts for one frame only, so it has to be called once per
 * frame, after that frame's events. The order of events within a frame matters, since a press can
 * drop earlier motion.
 */
#include "platform/input/InputSource.h"

#include <algorithm>
#include <functional>

namespace kst {
namespace {

// Merges the lambdas given to it into one callable, so std::visit picks the handler by event type
// and an event type without a handler fails to compile.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Sets the held flag and raises down / up on a change (key repeats raise nothing).
template <typename Flags>
void Press(Flags& held, Flags& down, Flags& up, std::size_t index, bool pressed) {
  if (bool(held[index]) == pressed) return;
  held[index] = pressed;
  (pressed ? down : up)[index] = true;
}

}  // namespace

void InputSource::Apply(const InputEvent& event) {
  std::visit(Overloaded{
                 [&](const PointerMoved& e) {
                   // Added up before pointer_ changes: moves from 100 to 110 and back to 105 in
                   // one frame leave a motion of 5.
                   pointerMotion_ += e.position - pointer_;
                   pointer_ = e.position;
                 },
                 [&](const PointerPlaced& e) { pointer_ = e.position; },
                 [&](const MouseButtonChanged& e) {
                   if (e.button < 0 || e.button >= InputState::kMouseButtonCount) return;
                   // A drag starts where the press is: the pointer's way there (a jump of the
                   // pointer; on a touch screen, every touch) moves nothing.
                   if (e.down && std::ranges::none_of(buttonHeld_, std::identity{}))
                     pointerMotion_ = glm::vec2(0.0f);
                   Press(buttonHeld_, buttonDown_, buttonUp_, std::size_t(e.button), e.down);
                 },
                 [&](const WheelScrolled& e) { scroll_ += e.amount; },
                 [&](const KeyChanged& e) {
                   Press(keyHeld_, keyDown_, keyUp_, std::size_t(e.key), e.down);
                 },
                 [&](const FingerChanged& e) { ApplyFinger(e); },
             },
             event);
}

// A finger already lifted in this frame is passed over, so the same id coming down again starts a
// second entry and the lift is still reported. The returned pointer holds only until fingers_
// changes.
InputSource::Finger* InputSource::FindFinger(int id) {
  const auto it = std::ranges::find_if(
      fingers_, [&](const Finger& f) { return f.id == id && !f.ended && !f.canceled; });
  return it == fingers_.end() ? nullptr : &*it;
}

void InputSource::ApplyFinger(const FingerChanged& e) {
  Finger* finger = FindFinger(e.fingerId);
  if (e.action == FingerAction::Down && !finger) {
    fingers_.push_back(Finger{e.fingerId, e.position, e.position, true, false, false});
    return;
  }
  if (!finger) return;
  finger->position = e.position;
  if (e.action == FingerAction::Up) finger->ended = true;
  if (e.action == FingerAction::Cancel) finger->canceled = true;
}

InputState InputSource::NextFrame() {
  InputState state;
  state.pointer_ = pointer_;
  state.axes_[InputState::kMouseX] = pointerMotion_.x * mouseAxisPerPixel_;
  state.axes_[InputState::kMouseY] = pointerMotion_.y * mouseAxisPerPixel_;
  state.axes_[InputState::kScrollWheel] = scroll_;
  state.buttonHeld_ = buttonHeld_;
  state.buttonDown_ = buttonDown_;
  state.buttonUp_ = buttonUp_;
  // A key pressed and released within the frame counts as held for that frame.
  state.keyHeld_ = keyHeld_ | keyDown_;
  state.keyDown_ = keyDown_;
  state.keyUp_ = keyUp_;

  for (const Finger& f : fingers_) {
    Touch touch;
    touch.fingerId = f.id;
    touch.position = f.position;
    // Movement in the frame a finger comes down is not reported: down at 10 and moved to 30 gives
    // delta 0, and the next delta starts from 30.
    touch.deltaPosition = f.began ? glm::vec2(0.0f) : f.position - f.previous;
    if (f.canceled) {
      touch.phase = TouchPhase::Canceled;
    } else if (f.ended) {
      touch.phase = TouchPhase::Ended;
    } else if (f.began) {
      touch.phase = TouchPhase::Began;
    } else {
      touch.phase = f.position != f.previous ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    state.touches_.push_back(touch);
  }

  pointerMotion_ = glm::vec2(0.0f);
  scroll_ = 0.0f;
  buttonDown_ = {};
  buttonUp_ = {};
  keyDown_.reset();
  keyUp_.reset();
  // Lifted fingers go only now, after the snapshot has reported their last phase.
  std::erase_if(fingers_, [](const Finger& f) { return f.ended || f.canceled; });
  for (Finger& f : fingers_) {
    f.began = false;
    f.previous = f.position;
  }
  return state;
}

}  // namespace kst
