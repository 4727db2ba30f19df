// The curved region view's markers: the on-sphere twins of the region's labels face the sphere
// camera and keep to the globe.
#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "markers/PlaceTable.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"

namespace kst {

void ApplicationData::PutMarkersOnSphere(Node* root, Camera* camera) {
  if (!root) return;
  for (GPSMarker* marker : root->GetComponentsInChildren<GPSMarker>(true)) {
    marker->RotationCamera = camera;
    marker->MarkerOnSphere = true;
  }
  // The place tables that have not made their markers yet give them the camera when they do.
  for (PlaceTable* table : root->GetComponentsInChildren<PlaceTable>(true))
    table->RotationCamera = camera;
}

}  // namespace kst
