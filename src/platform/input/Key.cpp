/*
 * Translates between keys and their names through one constant table, indexing it by enumerator
 * value in one direction and searching it in the other.
 */
#include "platform/input/Key.h"

#include <array>

#include "platform/text/Ascii.h"

namespace kst {
namespace {

// Indexed by the enumerator's value, in declaration order.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7",
    "Keypad8", "Keypad9",
    "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod", "KeypadEnter",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Escape", "Space", "Return", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown",
    "Plus", "Minus", "Equals", "Comma", "Period", "Slash",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on
static_assert(kKeyNames.back() == "F12", "one name per key, in declaration order");

}  // namespace

// Needs a real key: Key::Count equals the table's size, so passing it would read one past the end.
std::string_view KeyName(Key key) {
  return kKeyNames[static_cast<std::size_t>(key)];
}

// Scans from the front and casts the matching position back to a Key, which works because table
// and enum share their order: "alpha1" matches position 27, the value of Key::Alpha1.
std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (Ascii::EqualsIgnoreCase(kKeyNames[i], name)) return static_cast<Key>(i);
  }
  return std::nullopt;
}

}  // namespace kst
