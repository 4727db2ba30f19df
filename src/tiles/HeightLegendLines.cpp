#include "tiles/HeightLegendLines.h"

#include <cmath>

namespace kst {

std::vector<HeightLegendLine> HeightLegendLines(float heightMin, float heightMax, int step,
                                                float pixelHeight) {
  std::vector<HeightLegendLine> lines;
  if (step <= 0 || pixelHeight <= 0) return lines;
  const int n = static_cast<int>((heightMax - heightMin) / static_cast<float>(step));
  if (n <= 0) return lines;
  // The first multiple of the step at or above the bottom: counting from the bottom's multiple
  // truncated toward zero would put the first line below the legend (386 m with steps of 500
  // would start at 0 m) and leave the top's lines out.
  const int first = step * static_cast<int>(std::ceil(heightMin / static_cast<float>(step)));
  const float metresPerPixel = (heightMax - heightMin) / pixelHeight;
  for (int v = first; static_cast<float>(v) < heightMax; v += step)
    lines.push_back({v, (static_cast<float>(v) - heightMin) / metresPerPixel});
  return lines;
}

}  // namespace kst
