#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kst {

// Keyboard keys the logic can ask for. The names (KeyName) are the enumerator names; scripts
// and the window's key mapping use them.
// clang-format off
enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Escape, Space, Return, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Plus, Minus, Equals, Comma, Period, Slash,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count  // not a key: the number of keys
};
// clang-format on

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// The name of a key ("W", "Alpha1", "PageUp").
std::string_view KeyName(Key key);
// The key of a name, compared without regard to case ("pageup" finds PageUp); none if unknown.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace kst
