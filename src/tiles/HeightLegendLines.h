#pragma once

#include <vector>

namespace kst {

// The tick lines of the height legend: every multiple of the step from the bottom edge (included)
// up to the top edge (excluded), so −500 starts at 0 and 386 at 500 with steps of 500; none when
// the step exceeds the range.
struct HeightLegendLine {
  int metres = 0;
  float y = 0;  // interface pixels above the legend's bottom edge
};

std::vector<HeightLegendLine> HeightLegendLines(float heightMin, float heightMax, int step,
                                                float pixelHeight);

}  // namespace kst
