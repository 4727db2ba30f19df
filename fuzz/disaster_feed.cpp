// Feeds arbitrary bytes to the disaster feed reader with small limits, stepping a few nodes at a
// time, and checks that what it gives is well-formed marker text: only marker lines of the
// disaster keyword, one per line, and nothing at all when the feed failed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "markers/DisasterFeedReader.h"
#include "markers/MarkerTextReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kst;
  DisasterFeedReader::Limits limits;
  limits.maxBytes = 1 << 20;
  limits.maxItems = 1000;
  DisasterFeedReader reader(std::vector<std::uint8_t>(data, data + size), limits);
  while (reader.Step(7) == DisasterFeedReader::State::Reading) {
  }
  const std::string& text = reader.text();
  if (reader.state() == DisasterFeedReader::State::Failed && !text.empty()) std::abort();
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (lines > reader.items()) std::abort();
  const auto markers = MarkerTextReader::ReadAll(text, MarkerTextReader::Keywords::WithDisaster);
  if (markers.size() != lines) std::abort();
  for (const MarkerLine& m : markers)
    if (m.keyword != MarkerKeyword::Disaster) std::abort();
  return 0;
}
