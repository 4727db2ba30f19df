#pragma once

#include <vector>

#include "app/render/DrawItem.h"

namespace kst {

// Folds a globe's night-lights and cloud layers into the pass of its surface. A layer merges when
// its renderer sits on a child node of the surface's, has the same centre and a sphere of the same
// texture mapping (the same sub-mesh count), and draws the same sub-mesh slot: then one fragment
// shader samples the three maps and every pixel of the globe is shaded once instead of three
// times. The cloud layer stays in the transparent list marked rim-only, for the thin ring of the
// cloud shell that shows beyond the surface's outline.
void MergeGlobeLayers(ShaderLibrary& shaders, std::vector<DrawItem>& opaque,
                      std::vector<DrawItem>& transparent);

}  // namespace kst
