/*
 * Holds one process-wide bias that starts at 1; setting it raises negative values to 0.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace kst {
namespace {
float g_lodBias = 1.0f;
}  // namespace

float QualitySettings::lodBias() {
  return g_lodBias;
}
void QualitySettings::SetLodBias(float bias) {
  g_lodBias = std::max(bias, 0.0f);
}
void QualitySettings::Reset() {
  g_lodBias = 1.0f;
}

}  // namespace kst
