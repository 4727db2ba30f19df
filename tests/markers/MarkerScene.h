#pragma once

#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "markers/GPSMarker.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {

// The real main scene, started up, with markers copied from its own templates into a test group
// (no rotation, at the origin) and a test camera whose orbit-camera component gives the label
// distances but does not move it.
class MarkerScene : public ::testing::Test {
 protected:
  MarkerScene();

  ApplicationData& ado() { return *ApplicationData::GetADO(); }
  GUIControl& gc() { return *ado().GetComponent<GUIControl>(); }

  // A marker of `kind` from the scene's template of that kind, below the test group (or
  // `parent`), facing the test camera; set up by the next frame unless `inactive`.
  GPSMarker& Make(MarkerType kind, float lat = 0, float lonWest = 0, Node* parent = nullptr);
  // The label canvas and the pin of a marker are shown (their own active flags).
  static bool LabelShown(const GPSMarker& m);
  static bool PinShown(const GPSMarker& m);
  // Puts the test camera on the line from the marker's label canvas along its up axis, `d` away.
  void CameraAt(const GPSMarker& m, float d);
  // Makes the scene a tile scene (a tile manager) or the globe view with the given scene name.
  void EnterTileScene();
  void Step(int frames = 1) { scene.Step(frames); }

  MainScene scene;
  Node* group = nullptr;
  Node* cameraNode = nullptr;
  RotatingCamera* orbit = nullptr;
};

}  // namespace kst::test
