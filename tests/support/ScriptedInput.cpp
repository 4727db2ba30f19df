/*
 * Turns scripted and queued events into one input snapshot per engine frame. The constructor's
 * frame hook applies the script's events first, then the queued ones, and empties the queue.
 */
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

#include "platform/input/InputState.h"

namespace kst::test {

ScriptedInput::ScriptedInput(Engine& engine) : state_(std::make_shared<State>()) {
  InputState::SetCurrent(InputState{});
  // The engine keeps the hook after this object is gone. The weak pointer and the attached flag
  // then make it do nothing, so it cannot overwrite later input.
  std::weak_ptr<State> weak = state_;
  engine.AddFrameHook(Engine::HookPhase::BeginFrame, [weak, &engine] {
    auto state = weak.lock();
    if (!state || !state->attached) return;
    for (const InputEvent& e : state->script.EventsForFrame(engine.frameCount()))
      state->source.Apply(e);
    for (const InputEvent& e : state->queued) state->source.Apply(e);
    state->queued.clear();
    InputState::SetCurrent(state->source.NextFrame());
  });
}

ScriptedInput::~ScriptedInput() {
  state_->attached = false;
  InputState::SetCurrent(InputState{});
}

void ScriptedInput::Add(std::string_view action) {
  const std::string problem = state_->script.Add(action);
  if (!problem.empty()) ADD_FAILURE() << problem;
}

void ScriptedInput::Queue(const InputEvent& event) {
  state_->queued.push_back(event);
}

void ScriptedInput::Queue(std::initializer_list<InputEvent> events) {
  for (const InputEvent& e : events) state_->queued.push_back(e);
}

}  // namespace kst::test
