/*
 * Maps icon names to code points of the icon font through one table fixed at compile time. Find
 * searches it, Text builds on Find and encodes the result as UTF-8, and All exposes the entries
 * themselves. There is no state that changes, so calls can come in any order. A name missing from
 * the table is an ordinary outcome, reported as an empty result and not as an error.
 */
#include "platform/ui/IconSymbols.h"

#include <array>

#include "platform/core/Utf8.h"

namespace kst {
namespace {

// The symbols the interface and the markers use; add a name from the font's own list when a new
// one is needed (the tests check that the font has a glyph for every entry).
constexpr std::array kSymbols = std::to_array<IconSymbol>({
    {"ambulance", 0xF0F9},
    {"anchor", 0xF13D},
    {"area-chart", 0xF1FE},
    {"arrow-left", 0xF060},
    {"arrows", 0xF047},
    {"arrows-alt", 0xF0B2},
    {"ban", 0xF05E},
    {"bars", 0xF0C9},
    {"binoculars", 0xF1E5},
    {"bolt", 0xF0E7},
    {"book", 0xF02D},
    {"bookmark", 0xF02E},
    {"building", 0xF1AD},
    {"bullhorn", 0xF0A1},
    {"calendar", 0xF073},
    {"camera", 0xF030},
    {"check", 0xF00C},
    {"check-circle", 0xF058},
    {"chevron-down", 0xF078},
    {"chevron-left", 0xF053},
    {"chevron-right", 0xF054},
    {"chevron-up", 0xF077},
    {"circle", 0xF111},
    {"circle-o", 0xF10C},
    {"circle-o-notch", 0xF1CE},
    {"clock-o", 0xF017},
    {"close", 0xF00D},
    {"cloud", 0xF0C2},
    {"cloud-download", 0xF0ED},
    {"cog", 0xF013},
    {"cogs", 0xF085},
    {"compass", 0xF14E},
    {"crosshairs", 0xF05B},
    {"cube", 0xF1B2},
    {"database", 0xF1C0},
    {"desktop", 0xF108},
    {"dot-circle-o", 0xF192},
    {"download", 0xF019},
    {"envelope", 0xF0E0},
    {"exclamation", 0xF12A},
    {"exclamation-circle", 0xF06A},
    {"exclamation-triangle", 0xF071},
    {"external-link", 0xF08E},
    {"eye", 0xF06E},
    {"eye-slash", 0xF070},
    {"file-text-o", 0xF0F6},
    {"filter", 0xF0B0},
    {"fire", 0xF06D},
    {"flag", 0xF024},
    {"globe", 0xF0AC},
    {"hdd-o", 0xF0A0},
    {"heartbeat", 0xF21E},
    {"home", 0xF015},
    {"hospital-o", 0xF0F8},
    {"industry", 0xF275},
    {"info", 0xF129},
    {"info-circle", 0xF05A},
    {"language", 0xF1AB},
    {"leaf", 0xF06C},
    {"life-ring", 0xF1CD},
    {"list", 0xF03A},
    {"location-arrow", 0xF124},
    {"lock", 0xF023},
    {"map", 0xF279},
    {"map-marker", 0xF041},
    {"map-o", 0xF278},
    {"map-pin", 0xF276},
    {"map-signs", 0xF277},
    {"medkit", 0xF0FA},
    {"minus", 0xF068},
    {"mobile", 0xF10B},
    {"moon-o", 0xF186},
    {"pause", 0xF04C},
    {"picture-o", 0xF03E},
    {"plane", 0xF072},
    {"play", 0xF04B},
    {"plus", 0xF067},
    {"power-off", 0xF011},
    {"question", 0xF128},
    {"question-circle", 0xF059},
    {"refresh", 0xF021},
    {"repeat", 0xF01E},
    {"road", 0xF018},
    {"rocket", 0xF135},
    {"search", 0xF002},
    {"search-minus", 0xF010},
    {"search-plus", 0xF00E},
    {"share-alt", 0xF1E0},
    {"shield", 0xF132},
    {"ship", 0xF21A},
    {"sliders", 0xF1DE},
    {"snowflake-o", 0xF2DC},
    {"spinner", 0xF110},
    {"star", 0xF005},
    {"star-o", 0xF006},
    {"stop", 0xF04D},
    {"street-view", 0xF21D},
    {"sun-o", 0xF185},
    {"tag", 0xF02B},
    {"thermometer-half", 0xF2C9},
    {"thumb-tack", 0xF08D},
    {"times", 0xF00D},
    {"times-circle", 0xF057},
    {"tint", 0xF043},
    {"trash", 0xF1F8},
    {"tree", 0xF1BB},
    {"umbrella", 0xF0E9},
    {"undo", 0xF0E2},
    {"university", 0xF19C},
    {"upload", 0xF093},
    {"user", 0xF007},
    {"user-secret", 0xF21B},
    {"users", 0xF0C0},
    {"warning", 0xF071},
    {"wrench", 0xF0AD},
});

}  // namespace

// The name must match an entry exactly, including case and hyphens: "map-marker" is found,
// "Map-Marker" is not. Several names may share a code point, as "close" and "times" both give
// 0xF00D, so a code point does not lead back to a single name.
std::optional<char32_t> IconSymbols::Find(std::string_view name) {
  // A plain scan from the top, so the table's alphabetical order is for readers only and an entry
  // out of order is still found. If a name were entered twice, the first entry would win.
  for (const IconSymbol& s : kSymbols)
    if (s.name == name) return s.codePoint;
  return std::nullopt;
}

// For "globe" (0xF0AC) the result is the three bytes EF 82 AC, one character but a size() of 3.
// Call Find instead where an unknown name has to be handled apart.
std::string IconSymbols::Text(std::string_view name) {
  std::string out;
  if (auto c = Find(name)) Utf8::Append(out, *c);
  return out;
}

// The span views the static table and copies nothing, so it stays valid for the whole run of the
// program.
std::span<const IconSymbol> IconSymbols::All() {
  return kSymbols;
}

}  // namespace kst
