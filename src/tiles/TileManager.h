#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace kst {

// The tile manager of a loaded tile region. This holds what the markers read and set: the height
// factor applied to the terrain, whether the curved (on-sphere) view is shown, the two marker
// roots of the region and the flag of the label preparation that the manager started.
class TileManager final : public Component {
  KST_COMPONENT(TileManager)
 public:
  float HightScale = 1;
  bool ShowSphere3DModels = false;
  bool LabelUpdateRunning = false;
  Ref<Node> StaticMarkers;
  Ref<Node> CurvedMarkers;

  void Fields(FieldVisitor& v) override {
    Visit(v, "HightScale", HightScale);
    Visit(v, "ShowSphere3DModels", ShowSphere3DModels);
    Visit(v, "LabelUpdateRunning", LabelUpdateRunning);
    Visit(v, "StaticMarkers", StaticMarkers);
    Visit(v, "CurvedMarkers", CurvedMarkers);
  }
};

}  // namespace kst
