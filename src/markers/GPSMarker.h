#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace kst {

class ApplicationData;
class Camera;
class Canvas;
class GUIControl;
class Graphic;
class RotatingCamera;
class Text;

// The kind of a marker.
enum class MarkerType : std::int32_t {
  Sign = 0,            // generic sign with three text lines
  City = 1,            // city point on the globe (headline only)
  SignSat = 2,         // tall sign at satellite height
  SignHigh = 3,        // raised sign
  Disaster = 4,        // disaster event from the feed
  CityTiles = 5,       // city and feature label of the scene content, styled by feature code
  SignTileLoader = 6,  // entry point of a downloadable 3D region
  DataMarkerTile = 7,  // data marker on a tile map
};

// A label on the globe or on a tile map: a node with a latitude and longitude (stored west
// positive), a kind, up to three text lines and a few numbers. The node's pivot is the globe
// centre for globe markers, so its rotation alone places it; its label canvas floats out along
// its local up axis, with the pin ("Cylinder") from the surface up to it. Each refresh decides
// from the camera distance whether label and pin show, how large they are and which way the
// label faces.
class GPSMarker final : public Component {
  KST_COMPONENT(GPSMarker)
 public:
  // The periodic tick refreshes a marker on every this many ticks.
  static constexpr int kTicksPerRefresh = 31;

  Ref<ApplicationData> ADO;
  Ref<GUIControl> gc;
  int Priority = 0;
  Ref<Canvas> GPSCanvas;
  Ref<Canvas> GPSCanvas2;
  Ref<Camera> RotationCamera;
  std::string GPSString;
  Vec2 LONLATFromGPSString{0, 0};  // x = latitude, y = longitude (west positive)
  float GPSLON = -0.1277583f;      // degrees, positive WEST
  float GPSLAT = 51.50735f;        // degrees, positive north
  float scalefactor = 0;
  Ref<Node> goCylinder;
  std::string Text_Headline;
  std::string Text_Content1;
  std::string Text_Content2;
  int Population = 0;
  int Elevation = 0;
  int DEM = 0;
  std::string ASCIName;
  std::string TimeZoneString;
  MarkerType GPSMarkerType = MarkerType::Sign;
  bool InitDone = false;
  float TileHight = 0;
  Ref<GPSMarker> SphereDataSource;
  bool MarkerOnSphere = false;
  float lastDistance = 0;

  // Set-up when the marker first becomes active: places and sizes it by kind.
  void Start() override;
  // Set-up by the label preparation for a marker whose InitDone is still false.
  void InitMarker();
  // One refresh of visibility, size, facing and height.
  void UpdateMarker();
  // The periodic tick: converts a pending GPSString, and refreshes on every 31st tick; every tick
  // keeps a globe marker that has turned past the globe's rim hidden.
  void Tick();
  // Hides the pin and label of a marker on the globe while the point it stands on is on the far
  // side of the globe as the camera sees it, or while the top of its pin would show past the rim
  // (near the limb), and gives them back the state the last refresh chose once the globe is
  // behind the whole pin again.
  void FollowHorizon();
  bool hiddenByHorizon() const { return hiddenByHorizon_; }
  // Texts and label styles from the marker's data (MarkerText.cpp).
  void SetMarkerText();

  // Local Euler angles that turn a marker with the globe centre as pivot to its position.
  static Vec3 PlacementEulerAngles(float lat, float lonWest);
  // The marker's local up axis after placement, in its group's frame.
  static Vec3 PlacementUp(float lat, float lonWest);
  // Degrees, minutes and seconds of latitude (first part) and longitude (second part), each
  // "deg|min|sec"; x = latitude (negated for south), y = longitude west positive (negated for
  // east). Only S and E are used. Parts that do not hold three numbers read as (0, 0).
  static Vec2 GetLATLONFromGPSString(const std::vector<std::string>& splitstring, bool N, bool S,
                                     bool E, bool W);

  // The label's text: the first text below the marker (inactive ones included) that is no icon
  // symbol; null when the template has none.
  Text* LabelText() const;
  // The label's icon: the first icon-font symbol below the label canvas, else the first image
  // there (inactive ones included); null when there is none.
  Graphic* IconGraphic() const;

  // The camera the label faces and measures its distance to (RotationCamera, else the node of
  // the orbit camera found at set-up); null when neither is known.
  Node* CameraNode() const;
  int counter() const { return Counter; }

  void Fields(FieldVisitor& v) override;

  // Hints for passes over many markers (a refresh of every marker waits mostly for memory): the
  // marker's own fields, then the references and nodes a refresh reads first.
  void PrefetchSelf() const;
  void PrefetchParts() const;

 private:
  void ApplyPlacement();
  void LayOutByKind();
  void SetCanvasHeightByLines();
  void ApplySetUpActivity();
  // The activity gates of the refresh; false: the refresh stops here.
  bool PassesActivityGates();
  // What a refresh chooses for the pin and the label. It is applied once, at the refresh's end
  // and with the horizon, so that a marker behind the rim is not switched on and off again (each
  // switch runs the enable and disable of every component below the node).
  struct Shown {
    bool pin;
    bool label;
  };
  void RefreshCityTiles(float a, Shown& shown);
  void FaceCityTiles();
  void ApplyTileHeight();
  void RefreshDataMarker(float a, Shown& shown);
  void ShowAsChosen(Shown shown, Node& canvas, const Node& camera);
  void ConvertGPSString();
  void FaceCamera(Node& canvasNode) const;

  bool StandsOnGlobe() const;
  bool BehindHorizon(const Node& camera) const;

  Ref<RotatingCamera> RotationCameraScript;
  int Counter = 0;
  float lastHightMulti = 0;
  // While hidden by the horizon: the pin and label state the refresh chose.
  bool hiddenByHorizon_ = false;
  bool pinWanted_ = false;
  bool labelWanted_ = false;
};

}  // namespace kst
