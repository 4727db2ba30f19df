// The curved region view's markers: the on-sphere twins of the region's labels face the sphere
// camera and keep to the globe.
#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"

namespace kst {

void ApplicationData::PutMarkersOnSphere(Node* root, Camera* camera) {
  if (!root) return;
  for (GPSMarker* marker : root->GetComponentsInChildren<GPSMarker>(true)) {
    marker->RotationCamera = camera;
    marker->MarkerOnSphere = true;
  }
}

}  // namespace kst
