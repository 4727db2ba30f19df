/*
 * Exercises scripts that replay input from short texts such as "tap:X,Y@F", where the part after
 * the last "@" gives the frames. Add parses an action and returns an empty string or the reason
 * for refusing it. Drive then feeds each frame's events to an input source and keeps the
 * snapshots, in which the tests look for presses, moves and releases. Typed text takes a separate
 * path, through TextForFrame, and never appears among the events. Mouse, touch and key gestures
 * take one frame more than they name, for the release, and this also decides which actions
 * overlap.
 */
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/input/InputSource.h"

namespace kst {
namespace {

// The snapshots of frames 0 … count-1 when the script drives a fresh source.
std::vector<InputState> Drive(const InputScript& script, std::int64_t count) {
  InputSource source;
  std::vector<InputState> states;
  for (std::int64_t f = 0; f < count; ++f) {
    // The events of a frame have to be applied before NextFrame takes the snapshot; the other way
    // round, everything would show one frame late.
    for (const InputEvent& e : script.EventsForFrame(f)) source.Apply(e);
    states.push_back(source.NextFrame());
  }
  return states;
}

InputScript ScriptOf(std::initializer_list<std::string_view> actions) {
  InputScript script;
  // A refused action fails the test here, with its text in the message, but the script is still
  // returned without it.
  for (auto text : actions) EXPECT_EQ(script.Add(text), "") << text;
  return script;
}

TEST(InputScript, DragHoldsButtonZeroAndMovesThePointerInEqualSteps) {
  // Four steps lead from frame 2 to frame 6, so each moves 10 pixels right and 5 down in y: frame
  // 4 is at (120, 190). The release comes in frame 7, and frame 8 is there to show that it isn't
  // repeated.
  const auto states = Drive(ScriptOf({"drag:100,200:140,180@2-6"}), 9);
  EXPECT_FALSE(states[1].GetMouseButton(0));
  EXPECT_TRUE(states[2].GetMouseButtonDown(0));
  EXPECT_EQ(states[2].mousePosition(), glm::vec2(100, 200));
  EXPECT_EQ(states[2].GetAxis("Mouse X"), 0.0f);  // the pointer is placed, not moved
  float sumX = 0, sumY = 0;
  for (int f = 3; f <= 6; ++f) {
    EXPECT_TRUE(states[f].GetMouseButton(0)) << f;
    EXPECT_FLOAT_EQ(states[f].GetAxis("Mouse X"), 1.0f) << f;  // 10 pixels per frame × 0.1
    sumX += states[f].GetAxis("Mouse X");
    sumY += states[f].GetAxis("Mouse Y");
  }
  EXPECT_EQ(states[4].mousePosition(), glm::vec2(120, 190));
  EXPECT_EQ(states[6].mousePosition(), glm::vec2(140, 180));
  EXPECT_FLOAT_EQ(sumX, 4.0f);
  EXPECT_FLOAT_EQ(sumY, -2.0f);
  EXPECT_TRUE(states[7].GetMouseButtonUp(0));
  EXPECT_FALSE(states[7].GetMouseButton(0));
  EXPECT_EQ(states[7].GetAxis("Mouse X"), 0.0f);
  EXPECT_FALSE(states[8].GetMouseButtonUp(0));
}

TEST(InputScript, OneFrameDragMovesWithinThatFrame) {
  const auto states = Drive(ScriptOf({"drag:0,0:20,0@1-1"}), 3);
  EXPECT_TRUE(states[1].GetMouseButtonDown(0));
  // With no later frame to move in, the pointer is placed and moved within frame 1: 20 pixels ×
  // 0.1 = 2.
  EXPECT_FLOAT_EQ(states[1].GetAxis("Mouse X"), 2.0f);
  EXPECT_TRUE(states[2].GetMouseButtonUp(0));
}

TEST(InputScript, TapPressesForOneFrame) {
  const auto states = Drive(ScriptOf({"tap:320.5,240@3"}), 6);
  EXPECT_TRUE(states[3].GetMouseButtonDown(0));
  EXPECT_TRUE(states[3].GetMouseButton(0));
  EXPECT_EQ(states[3].mousePosition(), glm::vec2(320.5f, 240));
  // The release falls in the frame after the named one, so a tap takes up two frames.
  EXPECT_TRUE(states[4].GetMouseButtonUp(0));
  EXPECT_FALSE(states[4].GetMouseButton(0));
  EXPECT_FALSE(states[5].GetMouseButtonUp(0));
}

TEST(InputScript, TouchGoesThroughItsPhases) {
  // Three steps from (10, 10) to (40, 70) give (10, 20) each, in frames 2 to 4.
  const auto states = Drive(ScriptOf({"touch:10,10:40,70@1-4"}), 7);
  EXPECT_EQ(states[0].touchCount(), 0);
  ASSERT_EQ(states[1].touchCount(), 1);
  EXPECT_EQ(states[1].GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(states[1].GetTouch(0).position, glm::vec2(10, 10));
  glm::vec2 moved(0);
  for (int f = 2; f <= 4; ++f) {
    ASSERT_EQ(states[f].touchCount(), 1);
    EXPECT_EQ(states[f].GetTouch(0).phase, TouchPhase::Moved);
    moved += states[f].GetTouch(0).deltaPosition;
  }
  EXPECT_EQ(moved, glm::vec2(30, 60));
  EXPECT_EQ(states[2].GetTouch(0).deltaPosition, glm::vec2(10, 20));
  // The ended touch is still listed for one frame, without movement, and is gone in the next.
  ASSERT_EQ(states[5].touchCount(), 1);
  EXPECT_EQ(states[5].GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(states[5].GetTouch(0).deltaPosition, glm::vec2(0));
  EXPECT_EQ(states[6].touchCount(), 0);
}

TEST(InputScript, PinchSpreadsTwoFingersAroundTheCentre) {
  // The distance grows from 100 to 200 in two steps, so it is 150 in frame 1. The fingers stay
  // opposite each other, with the centre halfway between them.
  const auto states = Drive(ScriptOf({"pinch:200,300:100:200@0-2"}), 4);
  auto distance = [](const InputState& s) {
    return glm::length(s.GetTouch(1).position - s.GetTouch(0).position);
  };
  // Includes frame 3, where both fingers are listed a last time as ended.
  for (int f = 0; f <= 3; ++f) {
    ASSERT_EQ(states[f].touchCount(), 2) << f;
    EXPECT_EQ((states[f].GetTouch(0).position + states[f].GetTouch(1).position) / 2.0f,
              glm::vec2(200, 300));
  }
  EXPECT_FLOAT_EQ(distance(states[0]), 100);
  EXPECT_FLOAT_EQ(distance(states[1]), 150);
  EXPECT_FLOAT_EQ(distance(states[2]), 200);
  EXPECT_EQ(states[0].GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(states[2].GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(states[3].GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(states[0].GetTouch(0).fingerId, 0);
  EXPECT_EQ(states[0].GetTouch(1).fingerId, 1);
}

TEST(InputScript, KeysAndScrollCombine) {
  // Key names are matched without regard to case: "leftshift" is Key::LeftShift.
  const auto states =
      Drive(ScriptOf({"key:W@1-3", "key:leftshift@2-2", "scroll:0.1@2", "scroll:-0.5@4-5"}), 7);
  EXPECT_TRUE(states[1].GetKeyDown(Key::W));
  EXPECT_TRUE(states[3].GetKey(Key::W));
  // Only the first frame of a held key counts as down.
  EXPECT_FALSE(states[3].GetKeyDown(Key::W));
  EXPECT_TRUE(states[4].GetKeyUp(Key::W));
  EXPECT_FALSE(states[4].GetKey(Key::W));
  EXPECT_TRUE(states[2].GetKey(Key::LeftShift));
  EXPECT_TRUE(states[3].GetKeyUp(Key::LeftShift));
  EXPECT_FLOAT_EQ(states[2].GetAxis("Mouse ScrollWheel"), 0.1f);
  EXPECT_EQ(states[3].GetAxis("Mouse ScrollWheel"), 0.0f);
  // Each frame of the range gets the full wheel value, not a share of it, and nothing follows
  // afterwards, as a wheel has no release.
  EXPECT_FLOAT_EQ(states[4].GetAxis("Mouse ScrollWheel"), -0.5f);
  EXPECT_FLOAT_EQ(states[5].GetAxis("Mouse ScrollWheel"), -0.5f);
  EXPECT_EQ(states[6].GetAxis("Mouse ScrollWheel"), 0.0f);
}

// The texts a script types, frame by frame ("" where it types nothing), over frames 0 … count-1.
std::vector<std::string> Typed(const InputScript& script, std::int64_t count) {
  std::vector<std::string> out;
  for (std::int64_t f = 0; f < count; ++f) {
    const std::string typed = script.TextForFrame(f);
    // The brackets make spaces at either end visible, as in "[ P]".
    out.push_back(typed.empty() ? "" : "[" + typed + "]");
  }
  return out;
}

struct TextCase {
  const char* action;
  std::vector<std::string> frames;  // 0 … 5
};

TEST(InputScript, TextIsTypedAllAtOnceOrOneCharacterAfterAnother) {
  // Character i of n is typed (F2 - F1) × i / (n - 1) frames after F1. For "sao paulo" over frames
  // 0 to 1 that is i / 8: the first four characters stay below one half and go to frame 0, and "p"
  // reaches 0.5 and goes to frame 1. A single character has no spacing and goes to F1. Characters
  // are counted, not bytes, so "ã" is one step.
  const TextCase cases[] = {
      {"text:tokyo@2", {"", "", "[tokyo]", "", "", ""}},
      {"text:tokyo@1-5", {"", "[t]", "[o]", "[k]", "[y]", "[o]"}},
      {"text:ab@1-5", {"", "[a]", "", "", "", "[b]"}},
      {"text:x@2-4", {"", "", "[x]", "", "", ""}},
      // Five characters over three frames: 0, 0.5, 1, 1.5 and 2 frames in, rounded half up.
      {"text:São P@1-3", {"", "[S]", "[ão]", "[ P]", "", ""}},
      {"text:sao paulo@0-1", {"[sao ]", "[paulo]", "", "", "", ""}},
      // The text runs to the last "@" and may hold ":" and "@".
      {"text:a:b@c@3", {"", "", "", "[a:b@c]", "", ""}},
      {"text:東京@4-5", {"", "", "", "", "[東]", "[京]"}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.action);
    const InputScript script = ScriptOf({c.action});
    EXPECT_EQ(Typed(script, 6), c.frames);
  }
  // Typing is no event of the snapshot, and ends where its last character is typed.
  const InputScript script = ScriptOf({"text:abc@1-3"});
  EXPECT_EQ(script.LastFrame(), 3);
  for (std::int64_t f = 0; f < 5; ++f) EXPECT_TRUE(script.EventsForFrame(f).empty()) << f;
}

TEST(InputScript, LastFrameCountsTheRelease) {
  InputScript script;
  // An empty script gives -1, so a loop from frame 0 to the last frame does nothing.
  EXPECT_EQ(script.LastFrame(), -1);
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(script.Add("scroll:1@9"), "");
  EXPECT_EQ(script.LastFrame(), 9);
  EXPECT_EQ(script.Add("key:Space@4-10"), "");
  // The key is held through frame 10 and released in 11; the scroll action before it added no such
  // frame.
  EXPECT_EQ(script.LastFrame(), 11);
}

struct BadAction {
  const char* text;
  // A part of the expected message, not all of it.
  const char* reason;
};

TEST(InputScript, BadActionsAreRefusedWithAReason) {
  // Action names are case-sensitive, unlike key names. Numbers allow no spaces, "inf" is no
  // position, and a frame number too large for the type is refused rather than wrapped. In the
  // rows with \x escapes, the character after the escape must not be a hex digit, or C++ would
  // read it as part of the escape.
  const BadAction cases[] = {
      {"", "unknown action"},
      {"drag", "unknown action"},
      {"wiggle:1@2", "unknown action"},
      {"Drag:1,2:3,4@1-2", "unknown action"},
      {"drag:1,2:3,4", "exactly one \"@\""},
      {"drag:1,2:3,4@1-2@3", "exactly one \"@\""},
      {"drag:1,2:3,4@", "frames must be"},
      {"drag:1,2:3,4@x", "frames must be"},
      {"drag:1,2:3,4@-1-2", "frames must be"},
      {"drag:1,2:3,4@1-2-3", "frames must be"},
      {"drag:1,2:3,4@ 1-2", "frames must be"},
      {"drag:1,2:3,4@99999999999999999999", "frames must be"},
      {"drag:1,2:3,4@5-3", "ends before it starts"},
      {"drag:1,2@5-6", "wrong number of \":\" parts; expected drag:X1,Y1:X2,Y2@F1-F2"},
      {"drag:1,a:3,4@5-6", "positions must be X,Y"},
      {"drag:1,2,3:3,4@5-6", "positions must be X,Y"},
      {"drag:1 ,2:3,4@5-6", "positions must be X,Y"},
      {"touch:1,2:inf,4@5-6", "positions must be X,Y"},
      {"tap:1,2@3-4", "takes a single frame; expected tap:X,Y@F"},
      {"tap:1@3", "the position must be X,Y"},
      {"pinch:1,2:-5:10@1-2", "distances must be"},
      {"pinch:1:5:10@1-2", "the centre must be"},
      {"key:Nope@1-2", "unknown key \"Nope\""},
      {"scroll:x@3", "the wheel value must be a number"},
      {"text:@3", "there is no text to type; expected text:TEXT@F1-F2"},
      {"text:tokyo", "exactly one \"@\""},
      {"text:tokyo@", "frames must be"},
      {"text:tokyo@4-2", "ends before it starts"},
      {"text:to\nkyo@3", "control character"},
      {"text:to\tkyo@3", "control character"},
      {"text:to\x7fkyo@3", "control character"},
      {"text:to\xc2\x85kyo@3", "control character"},  // U+0085, next line
      {"text:to\xffkyo@3", "not valid UTF-8"},
      {"text:to\xc3@3", "not valid UTF-8"},
  };
  for (const auto& c : cases) {
    InputScript script;
    Log::SetEcho(false);
    // Cleared for each row, so that the count of one below belongs to this action alone.
    Log::Clear();
    const std::string reason = script.Add(c.text);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text << " → " << reason;
    // The message quotes the whole action as it was given, so a bad one can be found among many.
    EXPECT_EQ(reason.rfind("input script \"" + std::string(c.text) + "\": ", 0), 0u) << reason;
    ASSERT_EQ(Log::ErrorLines().size(), 1u) << c.text;
    EXPECT_EQ(Log::ErrorLines()[0], reason);
    // A refused action must leave nothing behind, not even a part that was parsed.
    EXPECT_TRUE(script.empty()) << c.text;
  }
  Log::Clear();
  Log::SetEcho(true);
}

TEST(InputScript, OverlappingGesturesAreRefused) {
  Log::SetEcho(false);
  InputScript script;
  // With its release this drag takes up frames 10 to 21, so a tap at 21 is refused and one at 22
  // fits.
  EXPECT_EQ(script.Add("drag:0,0:10,10@10-20"), "");
  EXPECT_NE(script.Add("tap:5,5@21").find("overlaps an earlier drag in frames 10-21"),
            std::string::npos);
  // Sharing the single frame 10 is enough to be refused.
  EXPECT_NE(script.Add("drag:0,0:1,1@1-10").find("overlaps"), std::string::npos);
  EXPECT_EQ(script.Add("tap:5,5@22"), "");
  EXPECT_EQ(script.Add("touch:0,0:1,1@10-20"), "");  // fingers and the mouse are apart
  // Touch and pinch exclude each other; the touch's last frame, 21, is the pinch's first.
  EXPECT_NE(script.Add("pinch:0,0:1:2@21-30").find("overlaps an earlier touch"), std::string::npos);
  EXPECT_EQ(script.Add("key:W@1-5"), "");
  // "w" is the same key as "W", whose release falls in frame 6. Different keys may be held
  // together, as the next line shows.
  EXPECT_NE(script.Add("key:w@6-8").find("overlaps an earlier key"), std::string::npos);
  EXPECT_EQ(script.Add("key:A@1-5"), "");
  EXPECT_EQ(script.Add("scroll:1@1-30"), "");
  EXPECT_EQ(script.Add("scroll:1@1-30"), "");  // wheel values add up
  EXPECT_EQ(script.Add("text:abc@1-5"), "");   // typing goes with keys held
  // Text has no release frame, so this one takes up just 1 to 5 and frame 6 is free.
  EXPECT_NE(script.Add("text:d@5").find("overlaps an earlier text in frames 1-5"),
            std::string::npos);
  EXPECT_EQ(script.Add("text:d@6"), "");
  // No fixture restores the shared log for these tests, so it is emptied and its echo switched on
  // again here.
  Log::Clear();
  Log::SetEcho(true);
}

}  // namespace
}  // namespace kst
