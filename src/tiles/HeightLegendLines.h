#pragma once

#include <vector>

namespace kst {

// The tick lines of the height legend: whole metres from the first multiple of the step at or
// above the bottom (counted from zero, so −500 starts at 0), one line per step that fits into
// the range; none at the top edge, none when the step exceeds the range.
struct HeightLegendLine {
  int metres = 0;
  float y = 0;  // interface pixels above the legend's bottom edge
};

std::vector<HeightLegendLine> HeightLegendLines(float heightMin, float heightMax, int step,
                                                float pixelHeight);

}  // namespace kst
