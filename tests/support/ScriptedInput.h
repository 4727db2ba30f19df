#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSource.h"
#include "platform/scene/Engine.h"

namespace kst::test {

// Feeds input into an engine's frames the way the program does: at the start of every frame the
// events of that frame go into an InputSource, whose snapshot becomes the current InputState
// before any component runs. Events come from an input script (by frame number, as --input
// gives them) and from raw events queued for the next frame (what the script cannot express:
// right and middle buttons, three fingers, keys held with a drag).
class ScriptedInput {
 public:
  explicit ScriptedInput(Engine& engine);
  ~ScriptedInput();
  ScriptedInput(const ScriptedInput&) = delete;

  // Adds a script action ("drag:…@F1-F2"); fails the test when the script refuses it.
  void Add(std::string_view action);
  // Delivers the event at the start of the next frame.
  void Queue(const InputEvent& event);
  void Queue(std::initializer_list<InputEvent> events);

 private:
  struct State {
    InputScript script;
    InputSource source;
    std::vector<InputEvent> queued;
    bool attached = true;
  };
  std::shared_ptr<State> state_;
};

}  // namespace kst::test
