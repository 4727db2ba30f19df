// The interface controller's city display. The marker subsystem does the work through the
// operations it installs (core/MarkerOperations.h).
#include "core/MarkerOperations.h"
#include "ui/GUIControl.h"

namespace kst {

void GUIControl::UpdateCityDisplay() {
  if (MarkerOperations* ops = MarkerOperations::Installed()) ops->UpdateCityDisplay(*this);
}

void GUIControl::CheckCityLabel(int min, int max) {
  if (MarkerOperations* ops = MarkerOperations::Installed()) ops->CheckCityLabel(*this, min, max);
}

bool GUIControl::ShowCityMarkerOnMap(const GPSMarker& m) const {
  MarkerOperations* ops = MarkerOperations::Installed();
  return ops && ops->ShowCityMarkerOnMap(*this, m);
}

}  // namespace kst
