#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "support/MainScene.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst::test {

// The real main scene, started, with a small region laid out in code the way the region content
// lays it out: the camera target "_CamTargetPoint", the orbit camera "_Scene/Camera" (its own
// routine switched off, so the test sets its zoom distance) and a tile manager node whose
// children are tiles, each with a coarse mesh renderer and a (switched-off) mesh collider.
// Bundle loads find no bundle: a tile that starts loading stays "on its way" until the test
// places a model itself.
class RegionBed : public ::testing::Test {
 protected:
  void SetUp() override;

  // Adds a tile node named `name` at world (x, 0, z) below the manager (before StartRegion).
  Tile* AddTile(const std::string& name, float x, float z);
  // Puts the camera target at `target` and the camera `height` units above it, activates the
  // manager and runs one frame (the manager's start and first frame).
  void StartRegion(const Vec3& target, float height = 10);
  // Moves the target (and the camera with it), sets the zoom distance and runs one frame.
  void MoveTo(const Vec3& target, float zoom, float height = 10);
  // A model node placed under the tile as the asset loader places it.
  Node* ArriveModel(Tile& tile);
  bool CollidersOn(const Tile& tile) const;
  bool CoarseShown(const Tile& tile) const;

  MainScene scene;
  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;
  Node* managerNode = nullptr;
  TileManager* manager = nullptr;
  Node* target = nullptr;
  RotatingCamera* camera = nullptr;
};

}  // namespace kst::test
