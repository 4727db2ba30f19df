#pragma once

#include <memory>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/scene/Component.h"

namespace kst {

class ApplicationData;
class RotatingCamera;
class Texture;
class Tile;

// The tiles of one region scene (one manager per scene, on the node named after the region, its
// tiles the node's direct children). Finds the tile under the camera's target point (the active
// tile, the only one whose colliders work), has nearby tiles load their detailed models while the
// view is close to the ground, starts label preparation when the view has settled, stretches the
// terrain by the height factor and keeps the marker pins in step, pushes the terrain material
// options into the renderers, and answers tile look-ups by latitude and longitude.
class TileManager final : public Component {
  KST_COMPONENT(TileManager)
 public:
  // Zoom distance below which the view counts as close to the ground: tiles are scanned, models
  // load and the interface shows the 3D symbol.
  static constexpr float kCloseZoom = 25;
  // The level-of-detail bias at height factor 1; it drops with the factor so that exaggerated
  // terrain switches to coarser levels earlier.
  static constexpr float kLodBiasConstant = 0.4f;
  // The label trigger fires in seconds since start-up that are multiples of this, while the
  // camera is nearer its target than the zoom below (the curved view's in its own units), over
  // the markers within the distance of the target.
  static constexpr int kLabelSeconds = 5;
  static constexpr float kLabelZoomFlat = 10, kLabelZoomCurved = 1;
  static constexpr float kLabelDistanceFlat = 5, kLabelDistanceCurved = 0.3f;

  Ref<ApplicationData> ADO;
  Ref<RotatingCamera> cam;          // the flat view's orbit camera
  Ref<RotatingCamera> camSphere;    // the curved view's camera, when it has been made
  std::vector<Ref<Tile>> m_Map;     // the region's tiles in scene order
  Ref<Tile> m_ActiveTile;           // nearest to the camera target
  Ref<Tile> m_LastActiveTile;       // the tile whose colliders are on
  float HightScale = 1;             // height exaggeration: 1, 2, 4, 10, 20 or 50
  float _BumpStrength = 4;          // "_NormalStrength" of the terrain material
  float _Shininess = 0.228f;        // "_Shininess"
  float _Glossiness = 2;            // "_Glossiness"
  bool MatValuesChanged = true;     // the values above must reach the renderers
  bool ASTER_Data = false;          // the heights come from ASTER rather than SRTM data
  Ref<Node> CurvedTiles;            // the coarse tiles bent onto the sphere (curved view)
  Ref<Node> StaticMarkers;          // the markers of the flat view
  Ref<Node> CurvedMarkers;          // the markers of the curved view
  bool ShowSphere3DModels = false;  // the curved view is active
  bool LabelUpdateRunning = false;  // a label preparation is under way
  Ref<Tile> LabelUpdateLastActiveTile;
  Vec3 LabelUpdateLastCamTargetPos{0};
  // The region's height range in metres, for the legend beside the colour ramp.
  float HeightMinMetres = 0;
  float HeightMaxMetres = 0;
  // The region's colour ramp over that range (bottom row lowest), shown beside the legend.
  std::shared_ptr<Texture> HeightRamp;

  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

  // Switches every active mesh collider of the tile's node and below on or off (no tile: nothing).
  static void SetMeshCollidersState(Tile* t, bool state);
  // Pushes the three terrain material values into the own material of every renderer below the
  // manager and the curved tiles, shown or not; MatValuesChanged stays set while there is none.
  void UpdateMeshRenderers();

  // The last tile whose name holds the name fragment of the position; none when no name does.
  Tile* GetTileFromLATLON(float LAT, float LON) const;
  // (west, east, south, north) of the tiles' corners widened by one degree; (998, −998, 998, −998)
  // without tiles.
  Vec4 GetMinMaxLatLonFromTiles() const;
  // A new node named cityname inside the tile holding the position, at its place in the tile;
  // none when no tile holds it.
  Node* CreateCityMarkerAtLATLON(const std::string& cityname, float LAT, float LON);

  // The active tile's node; none before the start or without tiles.
  Node* ActiveTileNode() const;
  // The distance from the active tile's node to the camera that decides whether models load.
  float ActiveTileCameraDistance() const;

 private:
  void DiscoverCamera();
  void TriggerLabels();
  // Wakes the place labels of the tiles within the drop distance of the target (the groups
  // "Places_" + tile name below StaticMarkers' "TilePlaces", which build their markers when they
  // first wake), so that a large region makes only the labels near the view; the marker lists
  // are rebuilt when a group woke.
  void WakeNearPlaces();
  void Scan(const Vec3& target, float zoom);
  void FollowZoom(float zoom);

  bool LoadHightData = false;
  Vec3 lastCamPointPosition{0};
  float lastCamPointDistance = 0;
};

}  // namespace kst
