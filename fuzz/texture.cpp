// Picture bytes from content bundles and downloads: LoadImage and the decode on first use must
// reject or survive anything.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    kst::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  kst::Log::Clear();
  kst::Texture t;
  // Very large headers would make the decoder allocate gigabytes; real pictures stay far below.
  if (t.LoadImage(std::vector<uint8_t>(data, data + size)) &&
      static_cast<uint64_t>(t.width()) * static_cast<uint64_t>(t.height()) <= (1u << 22)) {
    const auto& px = t.pixels();
    if (px.size() != static_cast<size_t>(t.width()) * t.height() * 4) __builtin_trap();
  }
  return 0;
}
