#pragma once

namespace kst {

// The size of the window (or of the headless frame) in pixels. The shell sets it when the window
// opens or changes; cameras take their aspect from it and screen-space canvases their size.
class Screen {
 public:
  static int width();
  static int height();
  // Both at least 1.
  static void SetSize(int width, int height);
};

}  // namespace kst
