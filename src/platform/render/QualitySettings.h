#pragma once

namespace kst {

// Process-wide rendering quality. lodBias scales the screen height that level-of-detail groups
// measure: above 1 finer levels are kept longer, below 1 coarser levels come earlier.
class QualitySettings {
 public:
  static float lodBias();
  static void SetLodBias(float bias);  // negative values are taken as 0
  static void Reset();                 // lodBias 1
};

}  // namespace kst
