#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/math/EngineMath.h"

namespace kst {

class UiInputRouter;

// The program's window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy),
// resizable, high-DPI aware. Turns SDL's mouse, wheel, touch, key and text events into engine
// input events (pixels of the drawable, origin bottom-left, y up) for the input router.
class SdlWindow {
 public:
  struct Events {
    bool closeRequested = false;
    bool resized = false;
    bool exposed = false;  // the picture must be shown again
    bool input = false;    // a button, drag, wheel, finger or key event came
  };

  // The window, open and with its context current; null with the reason when there is no
  // display (or no OpenGL 3.3 for it).
  static std::unique_ptr<SdlWindow> Open(int width, int height, const std::string& title,
                                         std::string* whyNot);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Takes every waiting event; input goes to `input`.
  Events Poll(UiInputRouter& input);
  // Waits until an event arrives (left for Poll) or `seconds` have passed.
  static void WaitForEvent(double seconds);
  void Swap();
  // Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // On-screen keyboard and composed text, while an input field has the keyboard.
  void SetTextInput(bool on);
  // The text on the system clipboard (empty when there is none).
  static std::string ClipboardText();

 private:
  SdlWindow() = default;
  void UpdateSize();
  Vec2 ToPixels(float windowX, float windowY) const;
  int FingerId(long long sdlFinger, bool down);

  void* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  float scale_ = 1;  // drawable pixels per window unit
  bool textInput_ = false;
  std::unordered_map<long long, int> fingers_;
  int nextFinger_ = 0;
};

}  // namespace kst
