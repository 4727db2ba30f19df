/*
 * Feeds hand-made events to an InputSource and checks the InputState snapshots that come out.
 * Events passed to Apply gather until NextFrame, which closes the frame and returns its state.
 * What describes a change, such as down and up flags, axis movement and ended touches, is gone
 * from the following snapshot, while held keys, the pointer position and resting fingers carry
 * over. The order of Apply and NextFrame calls is therefore what each of these tests is about. The
 * last ones check the shared current snapshot, queries that end the process, and the mapping
 * between keys and names.
 */
#include "platform/input/InputSource.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(InputSource, KeyFlagsHoldOnlyInTheirFrame) {
  InputSource source;
  source.Apply(KeyChanged{Key::W, true});
  InputState s = source.NextFrame();
  EXPECT_TRUE(s.GetKey(Key::W));
  EXPECT_TRUE(s.GetKeyDown(Key::W));
  EXPECT_FALSE(s.GetKeyUp(Key::W));
  EXPECT_FALSE(s.GetKey(Key::S));

  source.Apply(KeyChanged{Key::W, true});  // a key repeat raises nothing new
  s = source.NextFrame();
  EXPECT_TRUE(s.GetKey(Key::W));
  EXPECT_FALSE(s.GetKeyDown(Key::W));

  source.Apply(KeyChanged{Key::W, false});
  s = source.NextFrame();
  EXPECT_FALSE(s.GetKey(Key::W));
  EXPECT_TRUE(s.GetKeyUp(Key::W));

  // No event was applied in between, so it is NextFrame itself that clears the up flag, not some
  // later event.
  s = source.NextFrame();
  EXPECT_FALSE(s.GetKeyUp(Key::W));
  EXPECT_FALSE(s.AnyKey());
}

TEST(InputSource, PressAndReleaseWithinOneFrameShowBothFlags) {
  InputSource source;
  source.Apply(MouseButtonChanged{1, true});
  source.Apply(MouseButtonChanged{1, false});
  const InputState s = source.NextFrame();
  EXPECT_TRUE(s.GetMouseButtonDown(1));
  EXPECT_TRUE(s.GetMouseButtonUp(1));
  EXPECT_FALSE(s.GetMouseButton(1));
  EXPECT_TRUE(s.AnyKeyDown());
  EXPECT_FALSE(s.AnyKey());
}

// Unlike a mouse button, whose held flag is false after a press and release in one frame, a key
// still reads as held for that frame, so code that looks only at GetKey sees a quick tap. The
// second frame shows that the hold does not outlast it.
TEST(InputSource, AKeyTappedWithinOneFrameIsHeldForThatFrame) {
  InputSource source;
  source.Apply(KeyChanged{Key::Equals, true});
  source.Apply(KeyChanged{Key::Equals, false});
  InputState s = source.NextFrame();
  EXPECT_TRUE(s.GetKey(Key::Equals));
  EXPECT_TRUE(s.GetKeyDown(Key::Equals));
  EXPECT_TRUE(s.GetKeyUp(Key::Equals));
  EXPECT_TRUE(s.AnyKey());
  s = source.NextFrame();
  EXPECT_FALSE(s.GetKey(Key::Equals));
  EXPECT_FALSE(s.AnyKey());
}

// The pointer's way to a press is no drag; what follows the press within the frame is.
TEST(InputSource, APressDropsThePointersWayThere) {
  InputSource source;
  source.Apply(PointerMoved{{100, 100}});
  source.NextFrame();
  // At 0.1 per pixel this move of (800, 200) would read as 80 and 20 on the axes. The press after
  // it sets the movement back to zero but leaves the position alone.
  source.Apply(PointerMoved{{900, 300}});
  source.Apply(MouseButtonChanged{0, true});
  InputState s = source.NextFrame();
  EXPECT_EQ(s.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(s.GetAxis("Mouse Y"), 0.0f);
  EXPECT_EQ(s.mousePosition(), glm::vec2(900, 300));

  // The release comes first so that the next press happens with no button held. That press drops
  // the 800 pixels back to (100, 100), and only the 20 after it count.
  source.Apply(MouseButtonChanged{0, false});
  source.Apply(PointerMoved{{100, 100}});
  source.Apply(MouseButtonChanged{0, true});
  source.Apply(PointerMoved{{120, 100}});
  s = source.NextFrame();
  EXPECT_FLOAT_EQ(s.GetAxis("Mouse X"), 2.0f) << "20 pixels after the press";

  // A second button pressed during a drag keeps the drag's movement.
  source.Apply(PointerMoved{{150, 100}});
  // Button 0 is still down from the frame before, so this press drops nothing: 120 to 150 is 30
  // pixels, which gives 3.
  source.Apply(MouseButtonChanged{1, true});
  s = source.NextFrame();
  EXPECT_FLOAT_EQ(s.GetAxis("Mouse X"), 3.0f);
}

TEST(InputSource, MouseButtonsCountAsKeysForAnyKey) {
  InputSource source;
  source.Apply(MouseButtonChanged{2, true});
  source.Apply(MouseButtonChanged{7, true});  // no such button: ignored
  const InputState s = source.NextFrame();
  EXPECT_TRUE(s.GetMouseButton(2));
  EXPECT_FALSE(s.GetMouseButton(0));
  EXPECT_TRUE(s.AnyKey());
}

TEST(InputSource, PointerMovementDrivesTheMouseAxes) {
  InputSource source;
  source.Apply(PointerPlaced{{100, 100}});  // placing does not move the axes
  InputState s = source.NextFrame();
  EXPECT_EQ(s.mousePosition(), glm::vec2(100, 100));
  EXPECT_EQ(s.GetAxis("Mouse X"), 0.0f);

  source.Apply(PointerMoved{{110, 95}});
  // Moves within a frame add up: 10 + 20 pixels in x and -5 - 5 in y.
  source.Apply(PointerMoved{{130, 90}});
  s = source.NextFrame();
  EXPECT_EQ(s.mousePosition(), glm::vec2(130, 90));
  EXPECT_FLOAT_EQ(s.GetAxis("Mouse X"), 3.0f);  // 30 pixels × 0.1
  EXPECT_FLOAT_EQ(s.GetAxis("Mouse Y"), -1.0f);

  s = source.NextFrame();
  EXPECT_EQ(s.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(s.mousePosition(), glm::vec2(130, 90));

  // With one axis unit per pixel, the step from 130 to 131 reads as 1 instead of 0.1.
  source.SetMouseAxisPerPixel(1.0f);
  source.Apply(PointerMoved{{131, 90}});
  EXPECT_FLOAT_EQ(source.NextFrame().GetAxis("Mouse X"), 1.0f);
}

TEST(InputSource, WheelMovementAddsUpWithinAFrame) {
  InputSource source;
  source.Apply(WheelScrolled{0.1f});
  source.Apply(WheelScrolled{0.1f});
  // Each NextFrame call ends a frame, so the sum can be fetched only once; the second call already
  // gives zero.
  EXPECT_FLOAT_EQ(source.NextFrame().GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(source.NextFrame().GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST(InputSource, TouchPhasesAndDeltas) {
  InputSource source;
  source.Apply(FingerChanged{4, FingerAction::Down, {10, 10}});
  InputState s = source.NextFrame();
  // The count is asserted, not just expected, because GetTouch with an index out of range ends the
  // process.
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).fingerId, 4);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(0));

  source.Apply(FingerChanged{4, FingerAction::Move, {15, 12}});
  // A new finger goes behind those already down, so finger 4 keeps index 0 and finger 9 gets index
  // 1.
  source.Apply(FingerChanged{9, FingerAction::Down, {50, 50}});
  s = source.NextFrame();
  ASSERT_EQ(s.touchCount(), 2);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(5, 2));
  EXPECT_EQ(s.GetTouch(1).fingerId, 9);
  EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Began);

  s = source.NextFrame();
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(0));

  // Lifted and cancelled fingers stay in the list for one last frame, so that their final phase
  // and movement can be read: (15, 12) to (16, 12) gives (1, 0).
  source.Apply(FingerChanged{4, FingerAction::Up, {16, 12}});
  source.Apply(FingerChanged{9, FingerAction::Cancel, {50, 50}});
  s = source.NextFrame();
  ASSERT_EQ(s.touchCount(), 2);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(1, 0));
  EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Canceled);

  EXPECT_EQ(source.NextFrame().touchCount(), 0);
}

TEST(InputSource, OddFingerEventsDoNotDisturbOthers) {
  InputSource source;
  source.Apply(FingerChanged{1, FingerAction::Move, {5, 5}});  // never came down
  source.Apply(FingerChanged{1, FingerAction::Up, {5, 5}});
  EXPECT_EQ(source.NextFrame().touchCount(), 0);

  source.Apply(FingerChanged{2, FingerAction::Down, {1, 1}});
  source.Apply(FingerChanged{2, FingerAction::Down, {3, 1}});  // a second "down" moves it
  InputState s = source.NextFrame();
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).position, glm::vec2(3, 1));

  // A finger that comes and goes within one frame still gets a snapshot, with phase Ended and no
  // Began before it. Finger 2 is resting at index 0 and is the one touch left afterwards.
  source.Apply(FingerChanged{3, FingerAction::Down, {7, 7}});
  source.Apply(FingerChanged{3, FingerAction::Up, {8, 7}});
  s = source.NextFrame();
  ASSERT_EQ(s.touchCount(), 2);
  EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_EQ(source.NextFrame().touchCount(), 1);
}

TEST(InputState, CurrentSnapshotIsShared) {
  InputSource source;
  source.Apply(KeyChanged{Key::Escape, true});
  InputState::SetCurrent(source.NextFrame());
  EXPECT_TRUE(InputState::Current().GetKeyDown(Key::Escape));
  // The current snapshot belongs to the whole process, so an empty one is put back; otherwise
  // Escape would stay held for later tests.
  InputState::SetCurrent(InputState());
  EXPECT_FALSE(InputState::Current().GetKey(Key::Escape));
}

TEST(InputStateDeath, BadQueriesAreCallersBugs) {
  const InputState s;
  EXPECT_DEATH(s.GetAxis("Horizontal"), "InputState::GetAxis: unknown axis \"Horizontal\"");
  // Valid buttons are 0 to 2, so 3 is the first one out of range. An event for a bad button is
  // ignored, but a query for one ends the process.
  EXPECT_DEATH(s.GetMouseButton(3), "InputState::GetMouseButton");
  EXPECT_DEATH(s.GetTouch(0), "InputState::GetTouch");
}

TEST(Key, NamesRoundTrip) {
  // The loop relies on key values running from 0 to kKeyCount - 1 without gaps; a key added
  // without a name stops it and prints the index.
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    ASSERT_FALSE(KeyName(key).empty()) << i;
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  EXPECT_EQ(KeyName(Key::PageUp), "PageUp");
  EXPECT_EQ(KeyName(Key::F12), "F12");
  // Lookup does not depend on case. A name that fits no key exactly, such as "Shift" without a
  // side, gives nullopt and not a near match.
  EXPECT_EQ(KeyFromName("leftshift"), Key::LeftShift);
  EXPECT_EQ(KeyFromName("Alpha7"), Key::Alpha7);
  EXPECT_EQ(KeyFromName("Shift"), std::nullopt);
}

}  // namespace
}  // namespace kst
