#pragma once

#include <optional>

#include <SDL2/SDL_scancode.h>

#include "platform/input/Key.h"

namespace kst {

// The engine key at a physical key position (scan codes, so that W A S D stay where they are
// on any keyboard layout); none for keys the logic does not know.
class SdlKeyMap {
 public:
  static std::optional<Key> FromScancode(SDL_Scancode code);
};

}  // namespace kst
