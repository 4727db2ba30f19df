/*
 * Looks up what a disaster marker shows in two small constant tables, one by event prefix and one
 * by alert level.
 */
#include "markers/DisasterKinds.h"

#include <array>

namespace kst {
namespace {

struct EventKind {
  std::string_view prefix;
  std::string_view lokaId;
};

// Tested in this order.
constexpr std::array kEventKinds = {
    EventKind{"EQ", "INGAME_DISASTER0"},  // earthquake
    EventKind{"FL", "INGAME_DISASTER1"},  // flood
    EventKind{"VO", "INGAME_DISASTER2"},  // volcano
    EventKind{"TC", "INGAME_DISASTER3"},  // tropical cyclone
    EventKind{"DR", "INGAME_DISASTER4"},  // drought
    EventKind{"WF", "INGAME_DISASTER5"},  // wildfire
};

struct LevelColour {
  std::string_view level;
  Vec4 colour;
};

constexpr std::array kLevelColours = {
    LevelColour{"Green", Vec4(0, 1, 0, 1)},
    LevelColour{"Orange", Vec4(1, 0.5f, 0, 1)},
    LevelColour{"Red", Vec4(1, 0, 0, 1)},
};
constexpr Vec4 kOtherLevel(0.5f, 0.5f, 0.5f, 1);

}  // namespace

// kind and alertLevel are views into field3, so its characters must outlive the result; lokaId
// points to a literal.
DisasterHeadline DisasterHeadlineOf(std::string_view field3) {
  DisasterHeadline h;
  const size_t slash = field3.rfind('/');
  // Without a slash, rfind gives npos and the whole field becomes the kind, with an empty level.
  // "A/B/Red" splits into "A/B" and "Red".
  h.kind = field3.substr(0, slash);
  if (slash != field3.npos) h.alertLevel = field3.substr(slash + 1);
  for (const EventKind& k : kEventKinds) {
    if (h.kind.starts_with(k.prefix)) {
      h.lokaId = k.lokaId;
      break;
    }
  }
  return h;
}

Vec4 AlertLevelColour(std::string_view alertLevel) {
  for (const LevelColour& c : kLevelColours)
    if (c.level == alertLevel) return c.colour;
  // An empty level or a different spelling such as "red" ends here.
  return kOtherLevel;
}

}  // namespace kst
