/*
 * Turns one-line action texts into timed input events. Add parses a text into an Action, checks it
 * against the actions already taken and stores it only when both steps find no problem; an empty
 * string means success throughout. Playback keeps no position: EventsForFrame and TextForFrame
 * compute what belongs to a frame from the stored actions alone, so frames can be asked for in any
 * order or repeatedly. The table of kinds drives parsing, overlap checks and the release frame
 * alike.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/text/NumberParser.h"

namespace kst {
namespace {

// What an action occupies while it runs: two actions in the same channel may not share a frame,
// except that keys conflict only with the same key and None with nothing.
enum class Channel { Pointer, Touch, Key, Text, None };

struct KindInfo {
  std::string_view name;
  std::string_view usage;
  int argumentCount;  // ":"-separated parts after the name
  bool takesRange;
  bool releasesAfter;  // the action's last event comes one frame after its range
  Channel channel;
  bool freeText;  // the one argument is everything up to the last "@", not split at ":"
};

// Indexed like InputScript::Kind.
constexpr std::array<KindInfo, 7> kKinds = {{
    {"drag", "drag:X1,Y1:X2,Y2@F1-F2", 2, true, true, Channel::Pointer, false},
    {"tap", "tap:X,Y@F", 1, false, true, Channel::Pointer, false},
    {"touch", "touch:X1,Y1:X2,Y2@F1-F2", 2, true, true, Channel::Touch, false},
    {"pinch", "pinch:CX,CY:D1:D2@F1-F2", 3, true, true, Channel::Touch, false},
    {"key", "key:NAME@F1-F2", 1, true, true, Channel::Key, false},
    {"scroll", "scroll:V@F1-F2", 1, true, false, Channel::None, false},
    {"text", "text:TEXT@F1-F2", 1, true, false, Channel::Text, true},
}};

// Coordinates and amounts: a sign, digits, a decimal point and an exponent; no blanks, no
// digit-group separators (the "," separates x from y).
constexpr NumberStyles kNumberStyles =
    NumberStyles::AllowLeadingSign | NumberStyles::AllowDecimalPoint | NumberStyles::AllowExponent;

// Gives at least one part, so callers may read the first: an empty text yields one empty part, and
// "1,,2" yields three. The parts are views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// Infinity and NaN are refused here so that they cannot spread into positions and interpolation.
std::optional<float> ParseFinite(std::string_view text) {
  const auto value = NumberParser::ParseFloat(text, kNumberStyles);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<glm::vec2> ParsePoint(std::string_view text) {
  const auto parts = Split(text, ',');
  if (parts.size() != 2) return std::nullopt;
  const auto x = ParseFinite(parts[0]);
  const auto y = ParseFinite(parts[1]);
  if (!x || !y) return std::nullopt;
  return glm::vec2(*x, *y);
}

// Frame numbers stay far below the 64-bit limit so that "one frame after" cannot overflow.
constexpr std::int64_t kMaxFrame = 1'000'000'000'000;

// A negative frame cannot be written: the caller splits at "-" first, so "-5" arrives as an empty
// part and "5".
std::optional<std::int64_t> ParseFrame(std::string_view text) {
  const auto frame = NumberParser::ParseInt64(text, NumberStyles::None);
  if (!frame || *frame > kMaxFrame) return std::nullopt;
  return frame;
}

const KindInfo& Info(int kind) {
  return kKinds[std::size_t(kind)];
}

// Frames outside the range clamp to the ends, which also keeps a single-frame range from dividing
// by zero. From x 100 to 200 in frames 10-14, frame 11 gives t = 0.25 and x = 125; the release
// frame 15 gives 200.
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, std::int64_t frame, std::int64_t first,
               std::int64_t last) {
  if (frame <= first) return a;
  if (frame >= last) return b;
  const double t = double(frame - first) / double(last - first);
  return a + (b - a) * float(t);
}

}  // namespace

// Returns the problem, or an empty string on success. The action may be partly filled when a
// problem is returned, so the caller has to discard it.
std::string InputScript::Parse(std::string_view text, Action& action) {
  const size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  const auto kind = std::ranges::find(kKinds, name, &KindInfo::name);
  if (kind == kKinds.end() || colon == std::string_view::npos) {
    return "unknown action; expected one of drag, tap, touch, pinch, key, scroll, text followed "
           "by \":\"";
  }
  action.kind = Kind(kind - kKinds.begin());
  const std::string expected = "; expected " + std::string(kind->usage);

  const std::string_view rest = text.substr(colon + 1);
  // Free text may hold "@" itself, so its frames start after the last one: "text:a@b@5" types
  // "a@b" in frame 5. For the other kinds a second "@" is an error.
  const size_t at = kind->freeText ? rest.rfind('@') : rest.find('@');
  if (at == std::string_view::npos || rest.find('@', at + 1) != std::string_view::npos) {
    return "needs exactly one \"@\" before the frames" + expected;
  }
  const auto frames = Split(rest.substr(at + 1), '-');
  const auto first = ParseFrame(frames[0]);
  const auto last = frames.size() == 2 ? ParseFrame(frames[1]) : first;
  if (frames.size() > 2 || !first || !last) {
    return "frames must be a whole number F or a range F1-F2 (at most 10^12)" + expected;
  }
  if (*last < *first) return "the range ends before it starts" + expected;
  if (!kind->takesRange && *last != *first) return "takes a single frame" + expected;
  action.first = *first;
  action.last = *last;

  const auto args =
      kind->freeText ? std::vector{rest.substr(0, at)} : Split(rest.substr(0, at), ':');
  // The cases below index args without checking; this count is what keeps them in bounds.
  if (int(args.size()) != kind->argumentCount) return "wrong number of \":\" parts" + expected;
  switch (action.kind) {
    case Kind::Drag:
    case Kind::Touch: {
      const auto from = ParsePoint(args[0]);
      const auto to = ParsePoint(args[1]);
      if (!from || !to) return "positions must be X,Y pixel numbers" + expected;
      action.from = *from;
      action.to = *to;
      break;
    }
    case Kind::Tap: {
      const auto point = ParsePoint(args[0]);
      if (!point) return "the position must be X,Y pixel numbers" + expected;
      action.from = action.to = *point;
      break;
    }
    case Kind::Pinch: {
      const auto centre = ParsePoint(args[0]);
      const auto d1 = ParseFinite(args[1]);
      const auto d2 = ParseFinite(args[2]);
      if (!centre) return "the centre must be X,Y pixel numbers" + expected;
      if (!d1 || !d2 || *d1 < 0 || *d2 < 0) {
        return "the distances must be pixel numbers of at least 0" + expected;
      }
      action.from = action.to = *centre;
      action.distanceFrom = *d1;
      action.distanceTo = *d2;
      break;
    }
    case Kind::Key: {
      const auto key = KeyFromName(args[0]);
      if (!key) return "unknown key \"" + std::string(args[0]) + "\"" + expected;
      action.key = *key;
      break;
    }
    case Kind::Scroll: {
      const auto amount = ParseFinite(args[0]);
      if (!amount) return "the wheel value must be a number" + expected;
      action.amount = *amount;
      break;
    }
    case Kind::Text: {
      const std::string_view typed = args[0];
      if (typed.empty()) return "there is no text to type" + expected;
      if (!Utf8::IsValid(typed)) return "the text is not valid UTF-8" + expected;
      for (size_t pos = 0; pos < typed.size();) {
        const size_t start = pos;
        // Next moves pos past one code point, so start to pos covers its bytes and each entry can
        // be typed on its own.
        const char32_t c = Utf8::Next(typed, pos);
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
          return "the text holds a control character (type Return or Backspace with key:)" +
                 expected;
        action.characters.emplace_back(typed.substr(start, pos - start));
      }
      break;
    }
  }
  return {};
}

// Both ranges include the release frame. A tap at 5 occupies 5-6, so another pointer action at 6
// is refused and one at 7 is taken; otherwise a press could come in the frame of an earlier
// release.
std::string InputScript::CheckOverlap(const Action& action) const {
  const KindInfo& info = Info(int(action.kind));
  if (info.channel == Channel::None) return {};
  const std::int64_t end = action.last + (info.releasesAfter ? 1 : 0);
  for (const Action& other : actions_) {
    const KindInfo& otherInfo = Info(int(other.kind));
    if (otherInfo.channel != info.channel) continue;
    if (info.channel == Channel::Key && other.key != action.key) continue;
    const std::int64_t otherEnd = other.last + (otherInfo.releasesAfter ? 1 : 0);
    if (action.first <= otherEnd && other.first <= end) {
      return "overlaps an earlier " + std::string(otherInfo.name) + " in frames " +
             std::to_string(other.first) + "-" + std::to_string(otherEnd);
    }
  }
  return {};
}

std::string InputScript::Add(std::string_view text) {
  Action action;
  std::string problem = Parse(text, action);
  if (problem.empty()) problem = CheckOverlap(action);
  if (!problem.empty()) {
    problem = "input script \"" + std::string(text) + "\": " + problem;
    Log::Error(problem);
    return problem;
  }
  actions_.push_back(action);
  return {};
}

// In the frames that pass the first check, exactly one of press, moving and release holds. A
// single-frame action has no moving frame: it presses in first and releases in first + 1.
void InputScript::AppendEvents(const Action& a, std::int64_t f, std::vector<InputEvent>& out) {
  if (f < a.first || f > a.last + 1) return;
  const bool press = f == a.first;
  const bool moving = f > a.first && f <= a.last;
  const bool release = f == a.last + 1;
  switch (a.kind) {
    case Kind::Drag:
    case Kind::Tap:
      if (press) {
        out.push_back(PointerPlaced{a.from});
        out.push_back(MouseButtonChanged{0, true});
        // A one-frame drag covers the whole way right after the press. The order matters:
        // InputSource drops pointer motion gathered before a press, and this move has to count.
        if (a.last == a.first && a.to != a.from) out.push_back(PointerMoved{a.to});
      }
      if (moving) out.push_back(PointerMoved{Lerp(a.from, a.to, f, a.first, a.last)});
      if (release) out.push_back(MouseButtonChanged{0, false});
      break;
    case Kind::Touch: {
      const FingerAction action =
          press ? FingerAction::Down : (release ? FingerAction::Up : FingerAction::Move);
      out.push_back(FingerChanged{0, action, Lerp(a.from, a.to, f, a.first, a.last)});
      break;
    }
    case Kind::Pinch: {
      const FingerAction action =
          press ? FingerAction::Down : (release ? FingerAction::Up : FingerAction::Move);
      // from holds the centre, and each finger lies half the distance from it along x: centre x
      // 100 and distance 40 put them at 80 and 120.
      const glm::vec2 near(a.distanceFrom / 2, 0.0f);
      const glm::vec2 far(a.distanceTo / 2, 0.0f);
      const glm::vec2 half = Lerp(near, far, f, a.first, a.last);
      out.push_back(FingerChanged{0, action, a.from - half});
      out.push_back(FingerChanged{1, action, a.from + half});
      break;
    }
    case Kind::Key:
      if (press) out.push_back(KeyChanged{a.key, true});
      if (release) out.push_back(KeyChanged{a.key, false});
      break;
    case Kind::Scroll:
      // The check at the top also lets last + 1 through, but the wheel has no release and must not
      // turn in that frame.
      if (!release) out.push_back(WheelScrolled{a.amount});
      break;
    case Kind::Text:
      break;  // typed text comes through TextForFrame
  }
}

std::vector<InputEvent> InputScript::EventsForFrame(std::int64_t frame) const {
  std::vector<InputEvent> events;
  for (const Action& action : actions_) AppendEvents(action, frame, events);
  return events;
}

// "abcd" in frames 10-16 has a span of 6, so its characters fall in frames 10, 12, 14 and 16. Five
// characters in frames 0-2 fall in 0, 1, 1, 2 and 2, since halves round up.
std::string InputScript::TextForFrame(std::int64_t frame) const {
  std::string typed;
  for (const Action& a : actions_) {
    if (a.kind != Kind::Text || frame < a.first || frame > a.last) continue;
    // Character i goes in frame first + round(i * span / (count - 1)); where frames are fewer
    // than characters (a single frame too), a frame takes several.
    const std::size_t count = a.characters.size();
    const double span = double(a.last - a.first);
    for (std::size_t i = 0; i < count; ++i) {
      // With one character the division would be zero by zero, so it goes straight into the first
      // frame.
      const std::int64_t at =
          count == 1 ? a.first : a.first + std::llround(double(i) * span / double(count - 1));
      if (at == frame) typed += a.characters[i];
    }
  }
  return typed;
}

// Counts the release frame too, so a tap at 5 gives 6, while a scroll ending at 5 gives 5.
std::int64_t InputScript::LastFrame() const {
  std::int64_t last = -1;
  for (const Action& a : actions_) {
    last = std::max(last, a.last + (Info(int(a.kind)).releasesAfter ? 1 : 0));
  }
  return last;
}

}  // namespace kst
