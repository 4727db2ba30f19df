#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"

namespace kst {

// Scripted input for headless runs: each action names what happens and in which frames, and the
// script hands the frame loop the raw events of every frame (to feed into an InputSource before
// it takes that frame's snapshot). Positions are screen pixels, origin bottom-left, y up; frames
// are the clock's frame numbers. A range F1-F2 needs F1 <= F2; a single frame F means F-F.
//
//   drag:X1,Y1:X2,Y2@F1-F2   mouse button 0 goes down at X1,Y1 in frame F1 and stays held through
//                            F2 while the pointer moves in equal steps to X2,Y2, reached in F2; the
//                            release shows in frame F2+1 ("Mouse X"/"Mouse Y" follow the pointer)
//   tap:X,Y@F                button 0 down at X,Y in frame F, up in frame F+1
//   touch:X1,Y1:X2,Y2@F1-F2  finger 0 comes down at X1,Y1 in F1 (Began), moves in equal steps to
//                            X2,Y2 through F2 (Moved) and is lifted in F2+1 (Ended)
//   pinch:CX,CY:D1:D2@F1-F2  fingers 0 and 1 lie left and right of CX,CY, D1 pixels apart in F1,
//                            moving apart (or together) in equal steps to D2 in F2, lifted in F2+1
//   key:NAME@F1-F2           the key (a KeyName, any case) is held from F1 through F2, up in F2+1
//   scroll:V@F1-F2           the wheel axis is V in each of these frames
//   text:TEXT@F1-F2          TEXT is typed as the window's text input delivers it (into the
//                            interface field that has the keyboard; see TextForFrame): all of
//                            it in F1 when F1 is F2, otherwise one character after another, the
//                            first in F1, the last in F2 and the others spread evenly between.
//                            TEXT is everything between the first ":" and the last "@" (it may
//                            hold both), UTF-8 without control characters (Return, Backspace:
//                            key actions)
//
// Button and touch actions may not overlap in time (counting the release frame), nor may two
// actions on the same key, nor two text actions; a later action that would is refused.
class InputScript {
 public:
  // Adds one action. Returns an empty string when it was taken; otherwise the reason it was not
  // (also written to the error log), and the script is unchanged.
  std::string Add(std::string_view text);

  std::vector<InputEvent> EventsForFrame(std::int64_t frame) const;
  // The text typed in the frame ("" for none), for the interface's text input after the frame's
  // events (a field tapped in frame F has the keyboard from frame F + 2, after the release).
  std::string TextForFrame(std::int64_t frame) const;
  // The last frame in which the script produces an event; -1 for an empty script.
  std::int64_t LastFrame() const;
  bool empty() const { return actions_.empty(); }

 private:
  enum class Kind { Drag, Tap, Touch, Pinch, Key, Scroll, Text };
  struct Action {
    Kind kind = Kind::Tap;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    float distanceFrom = 0.0f;
    float distanceTo = 0.0f;
    kst::Key key = kst::Key::A;
    float amount = 0.0f;
    std::vector<std::string> characters;  // of a text action, one code point each
    std::int64_t first = 0;
    std::int64_t last = 0;
  };

  static std::string Parse(std::string_view text, Action& action);
  std::string CheckOverlap(const Action& action) const;
  static void AppendEvents(const Action& action, std::int64_t frame, std::vector<InputEvent>& out);

  std::vector<Action> actions_;
};

}  // namespace kst
