/*
 * Builds the scene that the marker tests share. The constructor loads and starts the main scene
 * first, then adds a test group and a camera node. Make copies the template for a kind, fills in
 * the marker and runs a frame, so callers get a marker that has already been stepped once. The
 * shown-checks and CameraAt then work from that marker's label canvas and pin.
 */
#include "MarkerScene.h"

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "tiles/TileManager.h"

namespace kst::test {
namespace {

// A kind without a case gives nullptr, which Make reports as a test failure.
std::shared_ptr<NodeTemplate> TemplateOf(const ApplicationData& ado, MarkerType kind) {
  switch (kind) {
    case MarkerType::Sign:
      return ado.MarkerSignTemplate;
    case MarkerType::City:
      return ado.MarkerCityTemplate;
    case MarkerType::SignSat:
      return ado.MarkerSatelliteTemplate;
    case MarkerType::SignHigh:
      return ado.MarkerSignRaisedTemplate;
    case MarkerType::Disaster:
      return ado.MarkerDisasterTemplate;
    case MarkerType::CityTiles:
      return ado.MarkerTileCityTemplate;
    case MarkerType::SignTileLoader:
      return ado.MarkerTileLoaderTemplate;
    case MarkerType::DataMarkerTile:
      return ado.MarkerTileDataTemplate;
  }
  return nullptr;
}

}  // namespace

MarkerScene::MarkerScene() {
  scene.Load();
  EXPECT_TRUE(scene.StartUp());
  group = Node::Create("TestGroup");
  cameraNode = Node::Create("TestCamera");
  cameraNode->AddComponent<Camera>();
  orbit = cameraNode->AddComponent<RotatingCamera>();
  orbit->SetEnabled(false);  // gives the distances only; the test places the camera
}

GPSMarker& MarkerScene::Make(MarkerType kind, float lat, float lonWest, Node* parent) {
  auto tmpl = TemplateOf(ado(), kind);
  EXPECT_TRUE(tmpl) << "the main scene has a template for every kind";
  Node* copy = tmpl->Instantiate(parent ? parent : group);
  auto* m = copy->GetComponent<GPSMarker>();
  // These fields are set before Step, so the marker's first frame already sees its kind, position
  // and camera.
  m->GPSMarkerType = kind;
  m->GPSLAT = lat;
  m->GPSLON = lonWest;
  m->RotationCamera = cameraNode->GetComponent<Camera>();
  Step();
  return *m;
}

bool MarkerScene::LabelShown(const GPSMarker& m) {
  return m.GPSCanvas && m.GPSCanvas->node()->activeSelf();
}

bool MarkerScene::PinShown(const GPSMarker& m) {
  return m.goCylinder && m.goCylinder->activeSelf();
}

void MarkerScene::CameraAt(const GPSMarker& m, float d) {
  const Node* canvas = m.GPSCanvas->node();
  // The distance counts from the canvas, not from the marker's foot: with up (0, 1, 0) and d = 5
  // the camera sits 5 above the canvas.
  cameraNode->SetPosition(canvas->position() + m.node()->up() * d);
}

void MarkerScene::EnterTileScene() {
  Node* tiles = Node::Create("TestTileManager");
  ado().tileManager = tiles->AddComponent<TileManager>();
  ado().m_SceneName = "LOWRES_Test";
}

}  // namespace kst::test
