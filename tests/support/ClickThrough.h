#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Key.h"
#include "platform/math/EngineMath.h"

namespace kst {
class Node;
class Text;
}  // namespace kst

namespace kst::test {

class MainScene;

// A widget's rectangle on the screen, in pixels from the bottom-left corner.
struct ScreenBox {
  std::string path;
  float left = 0, bottom = 0, right = 0, top = 0;

  Vec2 Centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
  bool Overlaps(const ScreenBox& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  // Inside `o`, with half a pixel of grace for rounding.
  bool Inside(const ScreenBox& o) const {
    return left >= o.left - 0.5f && right <= o.right + 0.5f && bottom >= o.bottom - 0.5f &&
           top <= o.top + 0.5f;
  }
};
std::ostream& operator<<(std::ostream& out, const ScreenBox& b);

// A label as a person reads it: its node path and the text it shows.
struct ShownText {
  std::string path;
  std::string text;
};

// Clicks through the real main scene as a person does and checks what they would see. Widgets
// are named by their node paths in the scene layout ("Root/CanvasMainMenu/UISymbolLine/
// ButtonLanguage"); a tap goes to the centre of the widget's rectangle on the screen through the
// interface input router, exactly as a mouse click in the window, so a widget covered by another
// one, outside the screen or hidden cannot be clicked. Every check returns an AssertionResult
// that says what was seen instead:
//
//   MainScene scene;
//   ClickThrough ui(scene);
//   ui.SetScreen(800, 600);
//   scene.Load();
//   ASSERT_TRUE(scene.StartUp());
//   EXPECT_TRUE(ui.Tap("Root/CanvasMainMenu/UISymbolLine/ButtonLanguage"));
//   EXPECT_TRUE(ui.Shown("Root/CanvasMainMenu/PanelLanguageSelection"));
class ClickThrough {
 public:
  // Gives the scene the language files of the build; make it before the scene loads.
  explicit ClickThrough(MainScene& scene);

  // The screen (and the environment's screen) is this size from the next frame on.
  void SetScreen(int width, int height);
  ScreenBox screen() const;

  // The node at a path from a root of any loaded scene, active or not (null when there is none).
  Node* Find(std::string_view path) const;
  // The node's rectangle on the screen; nothing when the node or its rectangle is missing.
  std::optional<ScreenBox> BoxOf(std::string_view path) const;

  // Taps the centre of the widget and runs `settleFrames` frames after the release. Fails
  // (without tapping) when the widget is not shown, or when another widget covers its centre.
  ::testing::AssertionResult Tap(std::string_view path, int settleFrames = 3);
  // Taps a widget on a canvas in the 3D scene (a marker's icon) at the centre of its rectangle
  // as the canvas's camera shows it. Fails (without tapping) when it is hidden, behind the camera
  // or outside the screen, or when another widget takes the tap there.
  ::testing::AssertionResult TapInScene(const Node& widget, int settleFrames = 3);
  // Presses the widget at its centre, keeps it pressed for `frames` frames, releases it and runs
  // `settleFrames` frames; fails (without pressing) as Tap does.
  ::testing::AssertionResult Hold(std::string_view path, int frames, int settleFrames = 2);
  // Taps a screen point (press and release on the next two frames).
  void TapAt(const Vec2& point, int settleFrames = 3);
  // Presses and releases a key on the next two frames, then runs `settleFrames` frames.
  void PressKey(Key key, int settleFrames = 2);
  // Presses Escape as the window does: the key goes through the input router, and the shell then
  // asks the application whether it ends the program. True when the program would end.
  bool PressEscape(int settleFrames = 2);
  // Types text as the window's text input delivers it (into the field that has the keyboard).
  void Type(std::string_view text, int settleFrames = 1);
  // Puts `clipboard` on the clipboard and presses Ctrl+V.
  void Paste(std::string clipboard, int settleFrames = 1);

  // Active in the hierarchy, on an enabled canvas, with its rectangle on the screen.
  ::testing::AssertionResult Shown(std::string_view path) const;
  // Missing, inactive, or on a disabled canvas.
  ::testing::AssertionResult NotShown(std::string_view path) const;
  // None of the paths is shown.
  ::testing::AssertionResult NoneShown(const std::vector<std::string>& paths) const;
  // The main menu's canvas shows, and no globe or region scene is entered.
  ::testing::AssertionResult InMainMenu() const;
  // A globe or region scene is entered and shown with the in-view bar (Menu and Options; Maps
  // too in the globe view entered with "EnterGlobe…"), and the main menu is not drawn over it.
  ::testing::AssertionResult InGlobeView() const;

  // Every shown widget below `path` (the nodes with a graphic, the node itself excluded) stays
  // inside the screen; with `apart`, the shown children of `path` do not overlap one another.
  ::testing::AssertionResult OnScreen(std::string_view path) const;
  ::testing::AssertionResult ChildrenApart(std::string_view path) const;
  // None of the rectangles overlap another (paths that are not shown are skipped).
  ::testing::AssertionResult Apart(const std::vector<std::string>& paths) const;

  // The labels shown on the screen (active, on enabled canvases, with text), in hierarchy order.
  std::vector<ShownText> ShownTexts() const;
  // No shown label is an unresolved text id ("[…]"), and, in a language other than English, none
  // shows the English text of an id whose text in the current language is another.
  ::testing::AssertionResult NoneUntranslated() const;
  // Every shown label carries a text id (a LokaID), except the ones whose paths end in one of
  // `writtenByCode` (labels the program fills itself: times, values, names of languages).
  ::testing::AssertionResult AllCarryTextIds(const std::vector<std::string>& writtenByCode) const;

 private:
  // Whether a tap at the widget's centre reaches it; its rectangle goes into `box`.
  ::testing::AssertionResult Reachable(std::string_view path, ScreenBox& box) const;

  MainScene& scene_;
};

}  // namespace kst::test
