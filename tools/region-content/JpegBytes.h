#pragma once

#include <cstdint>
#include <vector>

#include "tools/globe-content/Raster.h"

namespace kst {

// The raster (1 or 3 channels, values 0–1) as JPEG file bytes, for bundling without a detour
// through files.
std::vector<std::uint8_t> JpegBytes(const Raster& raster, int quality);

}  // namespace kst
