// Feeds arbitrary text to the degrees-minutes-seconds conversion of the markers' periodic tick
// and checks that it never fails: the normalised text is never longer than the input, and a
// position it accepts has finite coordinates that the conversion of its own parts repeats.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "markers/GPSMarker.h"
#include "markers/GpsString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kst;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const GpsStringForm form = NormaliseGpsString(text);
  if (form.text.size() > text.size() || form.parts.empty()) std::abort();
  const auto latLon = DmsLatLon(form.parts, form.south, form.east);
  const Vec2 fromParts =
      GPSMarker::GetLATLONFromGPSString(form.parts, form.north, form.south, form.east, form.west);
  if (latLon) {
    if (!std::isfinite(latLon->x) || !std::isfinite(latLon->y)) std::abort();
    if (fromParts != *latLon) std::abort();
  } else if (fromParts != Vec2(0, 0)) {
    std::abort();
  }
  return 0;
}
