#pragma once

#include "platform/task/Task.h"

namespace kst {

class ApplicationData;
class Node;

// Label preparation sets up this many markers per step, then rebuilds the marker lists and
// waits kLabelBatchPause seconds.
inline constexpr int kLabelBatch = 5;
inline constexpr float kLabelBatchPause = 0.02f;

// The frame task: sets up, in batches, the markers below `go` (but not below its disaster and
// tile-loader groups) that lie within `distance` of the camera target and are not set up yet.
Task PrepareLabelsTask(ApplicationData& ado, Ref<Node> go, float distance);

// MarkerList: every marker below the marker root (the tile manager's curved or flat markers in a
// tile scene, GlobeBaseMarkers elsewhere); MarkerListData: every marker below
// "MarkerGroupData", kept as it was when there is no such node.
void RebuildMarkerLists(ApplicationData& ado);

}  // namespace kst
