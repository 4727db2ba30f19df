#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/math/EngineMath.h"
#include "platform/scene/Object.h"

namespace kst {

class Dropdown;
class InputField;
class InputSource;
class Selectable;

// Sends pointer, touch, key and typed-text events to the interface widgets, and what no widget
// takes to the engine's input source (and from there to the cameras).
//
// A press (left mouse button or a finger) goes to the top-most widget under it (WidgetHitTest);
// the widget then holds that pointer until it is released: a button clicks, a toggle flips, a
// drop-down opens and an input field takes the keyboard when the release is still over it; a
// slider follows the pointer while it is held (in whole steps where the slider says so). A press
// on a graphic without a widget is swallowed (panels block the globe behind them). While a
// drop-down list is open, a press on one of its rows chooses that row and any other press closes
// the list. While an input field has the keyboard, typed text goes into it, Backspace removes
// the last character, Return ends a single-line edit, Escape leaves the field, Ctrl+V pastes
// the clipboard's text (line breaks and all, in a multi-line field), and no other key reaches
// the engine. Pointer positions always reach the engine; key releases too, so that no key stays
// held.
class UiInputRouter {
 public:
  explicit UiInputRouter(InputSource& source);

  // Events from the window, kept until Deliver.
  void Queue(const InputEvent& event);
  void QueueText(std::string typed);
  // Hands over everything queued, in order (the frame loop calls it before the input snapshot).
  void Deliver();
  void Handle(const InputEvent& event);
  void HandleText(std::string_view typed);

  // Whether an input field has the keyboard (the window then turns text input on).
  bool wantsTextInput() const;
  // Whether an Escape press reached the engine since the last call.
  bool TakeEscape();
  // Where Ctrl+V takes its text from (the window's clipboard; tests give their own). Without
  // one, Ctrl+V pastes nothing.
  void SetClipboard(std::function<std::string()> clipboard) { clipboard_ = std::move(clipboard); }

 private:
  struct TypedText {
    std::string text;
  };
  struct Press {
    int pointer = 0;  // -1 the mouse, otherwise a finger id
    Ref<Selectable> widget;
    Ref<Dropdown> list;  // a press on a row of this open list...
    int row = -1;        // ...this row
  };
  bool PointerDown(int pointer, const Vec2& at);
  bool PointerMove(int pointer, const Vec2& at);
  bool PointerUp(int pointer, const Vec2& at);
  bool OnKey(const KeyChanged& key);
  Press* FindPress(int pointer);
  void Drag(Selectable& widget, const Vec2& at);
  void Unfocus(const Selectable* keep);

  InputSource& source_;
  std::vector<std::variant<InputEvent, TypedText>> queue_;
  std::vector<Press> presses_;
  Ref<InputField> focused_;
  Vec2 mouse_{0};
  bool escape_ = false;
  bool leftControl_ = false;  // the Control keys are held
  bool rightControl_ = false;
  std::function<std::string()> clipboard_;
};

}  // namespace kst
