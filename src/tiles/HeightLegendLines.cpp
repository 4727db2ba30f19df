#include "tiles/HeightLegendLines.h"

namespace kst {

std::vector<HeightLegendLine> HeightLegendLines(float heightMin, float heightMax, int step,
                                                float pixelHeight) {
  std::vector<HeightLegendLine> lines;
  if (step <= 0 || pixelHeight <= 0) return lines;
  const int n = static_cast<int>((heightMax - heightMin) / static_cast<float>(step));
  if (n <= 0) return lines;
  const int k = static_cast<int>(heightMin / static_cast<float>(step));
  const float metresPerPixel = (heightMax - heightMin) / pixelHeight;
  for (int i = 1; i <= n; ++i) {
    const int v = step * (k + i - 1);
    lines.push_back({v, (static_cast<float>(v) - heightMin) / metresPerPixel});
  }
  return lines;
}

}  // namespace kst
