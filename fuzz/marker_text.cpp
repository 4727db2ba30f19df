// Feeds arbitrary text to the marker text reader, whole and in small batches, and checks that
// both ways give the same marker lines, each with finite coordinates and a keyword users may
// write.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "markers/MarkerTextReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kst;
  const std::string text =
      MarkerTextReader::PlainLineFeeds(std::string(reinterpret_cast<const char*>(data), size));
  if (text.size() > size) std::abort();
  const auto whole = MarkerTextReader::ReadAll(text, MarkerTextReader::Keywords::User);
  MarkerTextReader reader(text, MarkerTextReader::Keywords::User);
  std::vector<MarkerLine> batched;
  while (reader.Read(3, batched)) {
  }
  if (batched.size() != whole.size() || reader.markerLines() != whole.size()) std::abort();
  for (size_t i = 0; i < whole.size(); ++i) {
    const MarkerLine& m = whole[i];
    if (!std::isfinite(m.longitude) || !std::isfinite(m.latitude)) std::abort();
    if (m.keyword == MarkerKeyword::Disaster) std::abort();
    if (m.headline != batched[i].headline || m.content2 != batched[i].content2) std::abort();
    if (m.headline.find_first_of(";\n") != std::string::npos) std::abort();
  }
  return 0;
}
