// Feeds arbitrary text to the number parsers under every style combination in use, and checks
// that every float read back from its shortest text is the same float.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/text/NumberFormatter.h"
#include "platform/text/NumberParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kst;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr NumberStyles kStyles[] = {NumberStyles::None, NumberStyles::Integer,
                                      NumberStyles::Float, NumberStyles::FloatThousands,
                                      NumberStyles::Number};
  for (NumberStyles styles : kStyles) {
    (void)NumberParser::ParseInt16(text, styles);
    (void)NumberParser::ParseInt64(text, styles);
    if (const auto f = NumberParser::ParseFloat(text, styles); f && !std::isnan(*f)) {
      const auto again = NumberParser::ParseFloat(NumberFormatter::Shortest(*f));
      if (!again || *again != *f) std::abort();
      (void)NumberFormatter::Fixed(*f, 6);
    }
    if (const auto d = NumberParser::ParseDouble(text, styles); d && !std::isnan(*d)) {
      const auto again = NumberParser::ParseDouble(NumberFormatter::Shortest(*d));
      if (!again || *again != *d) std::abort();
    }
  }
  if (size == sizeof(float)) {
    float f;
    std::memcpy(&f, data, sizeof f);
    if (!std::isnan(f) && NumberParser::ParseFloat(NumberFormatter::Shortest(f)) != f) std::abort();
  }
  return 0;
}
