/*
 * Turns a position typed in degrees, minutes and seconds into signed degrees in two steps.
 * NormaliseGpsString strips the hemisphere letters into flags and rewrites the signs as
 * separators; DmsLatLon then takes the resulting parts and the south and east flags and yields the
 * pair. Malformed input is not noticed in the first step; it surfaces as nullopt in the second.
 */
#include "markers/GpsString.h"

#include <cmath>
#include <utility>

#include "platform/text/NumberParser.h"

namespace kst {
namespace {

// Removes every `what`; true when there was one.
bool RemoveAll(std::string& text, std::string_view what) {
  bool found = false;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.erase(at, what.size());
    found = true;
  }
  return found;
}

// Replaces every `what`, left to right, by `with` (into a new string: GCC 12 misreads the
// in-place replace as overlapping copies).
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    out.append(text, from, at - from);
    out.append(with);
    from = at + what.size();
  }
  out.append(text, from);
  text = std::move(out);
}

std::vector<std::string> Split(std::string_view text, char at) {
  std::vector<std::string> out;
  size_t begin = 0;
  for (size_t end = text.find(at); end != std::string_view::npos; end = text.find(at, begin)) {
    out.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  // The rest after the last separator is added even when empty, so a text ending in ";" gives one
  // more, empty part.
  out.emplace_back(text.substr(begin));
  return out;
}

}  // namespace

GpsStringForm NormaliseGpsString(std::string_view input) {
  GpsStringForm form;
  std::string text(input);
  form.north = RemoveAll(text, "N");
  form.south = RemoveAll(text, "S");
  form.east = RemoveAll(text, "E");
  // RemoveAll stands left of the || so that it runs even when an "E" was found; otherwise an "O"
  // would stay in the text.
  form.east = RemoveAll(text, "O") || form.east;
  form.west = RemoveAll(text, "W");
  RemoveAll(text, " ");
  ReplaceAll(text, "\"", ";");
  ReplaceAll(text, "'", "|");
  ReplaceAll(text, "\u00B0", "|");
  // Must follow the apostrophe step: 26.5'' has become 26.5|| by now and turns into 26.5; here.
  ReplaceAll(text, "||", ";");
  form.parts = Split(text, ';');
  form.text = std::move(text);
  return form;
}

std::optional<float> DmsPartDegrees(std::string_view part) {
  const std::vector<std::string> pieces = Split(part, '|');
  if (pieces.size() != 3) return std::nullopt;
  const auto degrees = NumberParser::ParseInt32(pieces[0]);
  const auto minutes = NumberParser::ParseInt32(pieces[1]);
  const auto seconds = NumberParser::ParseFloat(pieces[2]);
  if (!degrees || !minutes || !seconds) return std::nullopt;
  // For 51|30|26.5: 26.5 / 60 + 30 = 30.4417, then / 60 + 51 = 51.5074.
  const float value =
      ((*seconds / 60.0f) + static_cast<float>(*minutes)) / 60.0f + static_cast<float>(*degrees);
  // "NaN" or "Infinity" seconds are numbers to the parser but no position.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<Vec2> DmsLatLon(const std::vector<std::string>& parts, bool south, bool east) {
  if (parts.size() < 2) return std::nullopt;
  const auto lat = DmsPartDegrees(parts[0]);
  const auto lon = DmsPartDegrees(parts[1]);
  if (!lat || !lon) return std::nullopt;
  return Vec2(south ? -*lat : *lat, east ? -*lon : *lon);
}

}  // namespace kst
