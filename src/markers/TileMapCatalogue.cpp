/*
 * Cuts catalogue text into lines, a line into fields, and turns the fields into a checked entry.
 * Lines and Fields return views into the caller's text, which must outlive them, while Parse
 * copies what it keeps. The picture column stays text until PictureIndex checks it against the
 * number of pictures.
 */
#include "markers/TileMapCatalogue.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/text/NumberParser.h"

namespace kst {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines cuts at the line feed alone, so with CR LF ends the last field still carries a carriage
// return.
std::string WithoutLineEnds(std::string_view field) {
  std::string out;
  for (char c : field)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

std::string TileMapCatalogue::Entry::AsciName() const {
  std::string id = level;
  // Only ASCII letters change; the bytes of other UTF-8 characters pass through.
  for (char& c : id)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return id;
}

std::vector<std::string_view> TileMapCatalogue::Lines(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  for (;;) {
    size_t end = text.find('\n');
    // The rest after the last line feed counts as a line even when empty: "a\n" gives "a" and "".
    if (end == std::string_view::npos) {
      lines.push_back(text);
      return lines;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
}

std::vector<std::string_view> TileMapCatalogue::Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    size_t end = line.find(',');
    if (end == std::string_view::npos) {
      fields.push_back(line);
      return fields;
    }
    fields.push_back(line.substr(0, end));
    line.remove_prefix(end + 1);
  }
}

std::optional<TileMapCatalogue::Entry> TileMapCatalogue::Parse(
    const std::vector<std::string_view>& fields, std::string& why) {
  if (fields.size() < 5) {
    why = fmt::format("{} field(s), five needed", fields.size());
    return std::nullopt;
  }
  auto lon = NumberParser::ParseFloat(fields[0], NumberStyles::Float);
  auto lat = NumberParser::ParseFloat(fields[1], NumberStyles::Float);
  if (!lon || !lat || !std::isfinite(*lon) || !std::isfinite(*lat)) {
    why = "the position is not a pair of numbers";
    return std::nullopt;
  }
  Entry e;
  e.lon = *lon;
  e.lat = *lat;
  e.key = std::string(fields[2]);
  e.picture = WithoutLineEnds(fields[3]);
  e.level = WithoutLineEnds(fields[4]);
  return e;
}

std::optional<size_t> TileMapCatalogue::PictureIndex(std::string_view picture, size_t count) {
  auto index = NumberParser::ParseInt16(picture);
  // With a count of 110, "109" gives 109, while "110" and "-1" give nothing.
  if (!index || *index < 0 || static_cast<size_t>(*index) >= count) return std::nullopt;
  return static_cast<size_t>(*index);
}

}  // namespace kst
