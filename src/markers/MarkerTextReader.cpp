/*
 * Parses semicolon-separated marker text line by line. Read advances through the text in portions,
 * and ParseLine accepts or refuses each line as a whole, so a bad line costs only itself. The
 * reader holds a view of the text, which has to stay alive and unchanged while it is in use.
 */
#include "markers/MarkerTextReader.h"

#include <array>
#include <cmath>
#include <optional>

#include "platform/text/NumberParser.h"

namespace kst {
namespace {

constexpr size_t kFieldCount = 6;

// Splits at ";" into exactly kFieldCount fields; false for any other count.
bool SplitFields(std::string_view line, std::array<std::string_view, kFieldCount>& fields) {
  size_t count = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(';', start);
    // Tested before storing, so a seventh field cannot run past the array. A ";" after the sixth
    // field already opens an empty seventh and gets the line refused.
    if (count == kFieldCount) return false;
    fields[count++] = line.substr(start, end == line.npos ? line.npos : end - start);
    if (end == line.npos) break;
    start = end + 1;
  }
  return count == kFieldCount;
}

std::optional<float> Coordinate(std::string_view field) {
  const auto value = NumberParser::ParseFloat(field);
  // Infinities and not-a-number values may parse as floats but are no position.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == line.npos;
}

}  // namespace

MarkerTextReader::MarkerTextReader(std::string_view text, Keywords keywords)
    : text_(text), keywords_(keywords) {}

bool MarkerTextReader::ParseLine(std::string_view line, Keywords keywords, MarkerLine& out) {
  std::array<std::string_view, kFieldCount> f;
  if (!SplitFields(line, f)) return false;
  const auto keyword = MarkerKeywordOf(f[5]);
  if (!keyword) return false;
  if (*keyword == MarkerKeyword::Disaster && keywords != Keywords::WithDisaster) return false;
  const auto longitude = Coordinate(f[0]);
  const auto latitude = Coordinate(f[1]);
  if (!longitude || !latitude) return false;
  // Written only after all checks, so a refused line leaves out untouched.
  out.longitude = *longitude;
  out.latitude = *latitude;
  out.headline.assign(f[2]);
  out.content1.assign(f[3]);
  out.content2.assign(f[4]);
  out.keyword = *keyword;
  return true;
}

// maxLines counts lines of any sort, so fewer markers than that may be appended; out is not
// cleared.
bool MarkerTextReader::Read(size_t maxLines, std::vector<MarkerLine>& out) {
  for (size_t n = 0; n < maxLines && !atEnd(); ++n) {
    const size_t end = text_.find('\n', position_);
    const std::string_view line =
        text_.substr(position_, end == text_.npos ? text_.npos : end - position_);
    // Both "ab" and "ab\n" lead to position 3, but only for "ab" is that beyond the size, which
    // tells a finished last line from a final line feed.
    position_ = end == text_.npos ? text_.size() + 1 : end + 1;
    ++linesRead_;
    MarkerLine marker;
    if (ParseLine(line, keywords_, marker)) {
      out.push_back(std::move(marker));
      ++markerLines_;
    } else if (!IsBlank(line)) {
      ++ignoredLines_;
    }
  }
  return !atEnd();
}

// A carriage return left before the line feed would stay in the sixth field and keep its keyword
// from matching. One that stands alone is kept.
std::string MarkerTextReader::PlainLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

std::vector<MarkerLine> MarkerTextReader::ReadAll(std::string_view text, Keywords keywords) {
  std::vector<MarkerLine> out;
  MarkerTextReader reader(text, keywords);
  // 1024 is only the portion per call; the loop runs until Read reports the end.
  while (reader.Read(1024, out)) {
  }
  return out;
}

}  // namespace kst
