// Pieces of a region-sized bundle for the loading benchmarks: terrain tiles and pictures with
// the size and compressibility of real ones.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/MeshData.h"

namespace kst::bench {

// A terrain tile: a grid of side × side vertices with rough heights and uv, and optionally
// normals.
MeshData TerrainTile(int side, unsigned seed, bool withNormals);

// `count` pictures of 1 MiB named "texture_0" … : photo-like content does not compress, so
// random bytes behind a JPEG signature stand in for them.
void AddStandInPictures(BundleWriter& writer, int count);

}  // namespace kst::bench
