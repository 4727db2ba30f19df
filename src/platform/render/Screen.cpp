/*
 * Holds the screen size, 1920 × 1080 until set; sizes below 1 become 1, so dividing by either is
 * possible.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace kst {
namespace {
int g_width = 1920;
int g_height = 1080;
}  // namespace

int Screen::width() {
  return g_width;
}
int Screen::height() {
  return g_height;
}
void Screen::SetSize(int width, int height) {
  g_width = std::max(width, 1);
  g_height = std::max(height, 1);
}

}  // namespace kst
