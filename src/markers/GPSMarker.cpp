/*
 * Places a marker, lays it out by kind and decides when its pin and label show. Start and
 * InitMarker resolve the camera, pin and application state that the later steps rely on. Tick then
 * runs UpdateMarker at intervals, which derives a Shown pair from the camera distance, lets some
 * kinds override it and hands it to ShowAsChosen. FollowHorizon runs on every tick and hides or
 * restores the result as the globe turns. The two share pinWanted_, labelWanted_ and
 * hiddenByHorizon_, which remember the choice while the marker is behind the globe.
 */
#include "markers/GPSMarker.h"

#include <cmath>
#include <string>

#include "core/ApplicationData.h"
#include "core/DeclaredRef.h"
#include "globe/RotatingCamera.h"
#include "markers/CanvasPlacement.h"
#include "markers/GlobeHorizon.h"
#include "markers/GpsString.h"
#include "markers/MarkerLayout.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr int kTileLayer = 9;
// The codes whose style the set-up applies again once the marker is placed.
constexpr std::string_view kRestyledAtSetUp[] = {"ISLS", "VALS", "SEA",   "OCN", "PPLA",
                                                 "PPLG", "PPLC", "PPLA2", "DSRT"};

// A toggle that is not set counts as off.
bool IsOn(const Ref<Toggle>& toggle) {
  return toggle && toggle->isOn();
}

}  // namespace

// Tilts the node's up axis away from the pole by 90 − lat, then turns it about the vertical.
// Latitude 50 with lonWest −10 gives (40, 169.75, 0).
Vec3 GPSMarker::PlacementEulerAngles(float lat, float lonWest) {
  return {90 - lat, lonWest + 180 - 0.25f, 0};
}

// The up axis that PlacementEulerAngles produces, worked out without a node. 179.75 is the same
// 180 − 0.25, so the two must change together. Latitude 0 with lonWest 0.25 gives phi 180 and the
// vector (0, 0, −1).
Vec3 GPSMarker::PlacementUp(float lat, float lonWest) {
  const float theta = glm::radians(90 - lat);
  const float phi = glm::radians(lonWest + 179.75f);
  return {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
}

// South and east are enough to fix the signs, so the other two flags are ignored. Unreadable input
// gives (0, 0), which a caller cannot tell from a real position there; ConvertGPSString calls
// DmsLatLon itself for that reason.
Vec2 GPSMarker::GetLATLONFromGPSString(const std::vector<std::string>& splitstring, bool /*N*/,
                                       bool S, bool E, bool /*W*/) {
  return DmsLatLon(splitstring, S, E).value_or(Vec2(0, 0));
}

// Icons can be Text components as well; an empty symbol is what tells a label from an icon.
Text* GPSMarker::LabelText() const {
  for (Text* text : node()->GetComponentsInChildren<Text>(true))
    if (text->symbol.empty()) return text;
  return nullptr;
}

// A symbol text takes precedence, and an Image below the canvas is the fallback. The result may be
// null.
Graphic* GPSMarker::IconGraphic() const {
  Node* canvas = GPSCanvas ? GPSCanvas->node() : nullptr;
  if (!canvas) return nullptr;
  for (Text* text : canvas->GetComponentsInChildren<Text>(true))
    if (!text->symbol.empty()) return text;
  return canvas->GetComponentInChildren<Image>(true);
}

Node* GPSMarker::CameraNode() const {
  if (RotationCamera) return RotationCamera->node();
  return RotationCameraScript ? RotationCameraScript->node() : nullptr;
}

void GPSMarker::ApplyPlacement() {
  node()->SetLocalEulerAngles(PlacementEulerAngles(GPSLAT, GPSLON));
}

// ----- Set-up when the marker first becomes active -----

void GPSMarker::Start() {
  ADO = ApplicationData::GetADO();
  if (!goCylinder) goCylinder = node()->FindChild("Cylinder");
  if (!RotationCameraScript && RotationCamera)
    RotationCameraScript = RotationCamera->GetComponent<RotatingCamera>();
  InitDone = true;

  // Every kind is turned onto the globe first. City tiles then go back to the orientation and
  // origin of their parent, which carries their position.
  ApplyPlacement();
  if (GPSMarkerType == MarkerType::CityTiles) {
    node()->SetLocalRotation(Quat(1, 0, 0, 0));
    node()->SetLocalPosition(Vec3(0));
    for (std::string_view code : kRestyledAtSetUp)
      if (Text_Content2 == code) {
        SetMarkerText();
        break;
      }
  }
  // Comes after the restyling, so the layout's own scales and positions are the ones that stay.
  LayOutByKind();
  ApplySetUpActivity();
  // A disaster or region marker made while a view shows (the feed or the catalogue can end after
  // the view was entered) shows whole at once: pin and label, not the pin alone until the next
  // refresh.
  const bool labelAlwaysShown =
      GPSMarkerType == MarkerType::Disaster || GPSMarkerType == MarkerType::SignTileLoader;
  if (labelAlwaysShown && node()->activeSelf()) UpdateMarker();
  // Hides a marker on the far side at once instead of leaving it visible until the first tick.
  FollowHorizon();
}

// A kind without a layout ends with scalefactor 0 and is not moved. Values absent from a layout
// leave the node's current ones alone.
void GPSMarker::LayOutByKind() {
  scalefactor = 0;
  const KindLayout* layout = LayoutOf(GPSMarkerType);
  if (!layout) return;
  scalefactor = layout->scalefactor;
  if (Node* canvas = GPSCanvas ? GPSCanvas->node() : nullptr) {
    if (layout->canvasScale) canvas->SetLocalScale(*layout->canvasScale);
    if (layout->canvasPosition) SetCanvasLocalPosition(*canvas, *layout->canvasPosition);
  }
  if (goCylinder) {
    if (layout->pinScale) goCylinder->SetLocalScale(*layout->pinScale);
    if (layout->pinPosition) goCylinder->SetLocalPosition(*layout->pinPosition);
  }
  if (GPSMarkerType == MarkerType::DataMarkerTile) {
    node()->SetLocalRotation(Quat(1, 0, 0, 0));
    node()->SetLocalPosition(Vec3(0));
  }
  if (layout->heightByLines) SetCanvasHeightByLines();
}

// The headline alone takes 10, one content text makes it 20 and both make it 30. The width is
// kept.
void GPSMarker::SetCanvasHeightByLines() {
  auto* rect = GPSCanvas ? GPSCanvas->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  float height = 10;
  if (!Text_Content1.empty() || !Text_Content2.empty()) height = 20;
  if (!Text_Content1.empty() && !Text_Content2.empty()) height = 30;
  rect->SetSizeDelta({rect->sizeDelta().x, height});
}

// Sets the initial activity from the interface. An empty scene name means the menu, where disaster
// and region markers stay off. In a tile scene the activity of city markers is left alone here.
void GPSMarker::ApplySetUpActivity() {
  ApplicationData* ado = ADO.get();
  GUIControl* control = ado ? ado->gc.get() : nullptr;
  if (!control) return;
  const bool menu = ado->m_SceneName.empty();
  switch (GPSMarkerType) {
    case MarkerType::CityTiles:
      if (!ado->tileManager) node()->SetActive(control->ShowCityMarkerOnMap(*this));
      break;
    case MarkerType::SignTileLoader:
      node()->SetActive(control->GlobeTileLoader && !menu);
      break;
    case MarkerType::Disaster:
      node()->SetActive(IsOn(control->OptionsToggleDisasters) && !menu);
      break;
    default:
      break;
  }
}

// ----- Set-up by the label preparation -----

void GPSMarker::InitMarker() {
  // The one application state, found by its node (a walk over every node of every marker would
  // cost as much as the whole preparation).
  ADO = ApplicationData::GetADO();
  if (ApplicationData* ado = ADO.get()) {
    gc = ado->gc;
    // The active camera is preferred; the marker's own RotationCamera is asked only if that gives
    // no script.
    if (!RotationCameraScript && ado->ActiveCamera)
      RotationCameraScript = ado->ActiveCamera->GetComponent<RotatingCamera>();
  }
  if (!RotationCameraScript && RotationCamera)
    RotationCameraScript = RotationCamera->GetComponent<RotatingCamera>();
  if (!goCylinder) goCylinder = node()->FindChild("Cylinder");
  InitDone = true;

  Node* canvas = GPSCanvas ? GPSCanvas->node() : nullptr;
  if (GPSMarkerType == MarkerType::DataMarkerTile && canvas) {
    canvas->SetLocalScale({-0.1f, 0.1f, 0.1f});
    SetCanvasLocalPosition(*canvas, {0, 3.1f, 0});
  }
  if (GPSMarkerType == MarkerType::SignTileLoader) {
    // The marker moves into a holder of its own at its flat-map position.
    Node* holder = Node::Create("test");
    // Longitude runs along negative x and latitude along negative z: GPSLON −10 and GPSLAT 50 give
    // (12.5, 0, −47.5).
    holder->SetPosition({2.5f - GPSLON, 0, 2.5f - GPSLAT});
    node()->SetPosition(holder->position());
    node()->SetRotation(holder->rotation());
    node()->SetParent(holder);
    holder->SetName("Sphere_" + node()->name());
    node()->SetLocalScale(Vec3(1));
    // Local to the holder, so it must follow SetParent. The marker ends up 2 above the holder's
    // origin.
    node()->SetLocalPosition({0, 2, 0});
    if (Graphic* icon = IconGraphic()) icon->SetEnabled(true);
  }
  SetMarkerText();
}

// ----- Refresh -----

void GPSMarker::FaceCamera(Node& canvasNode) const {
  const Node* camera = CameraNode();
  if (camera) canvasNode.LookAt(camera->position(), camera->up());
}

// Tells UpdateMarker whether to go on, and switches the node itself on or off along the way.
// Without a GUIControl nothing is gated.
bool GPSMarker::PassesActivityGates() {
  ApplicationData* ado = ADO.get();
  GUIControl* control = ado ? ado->gc.get() : gc.get();
  if (!control) return true;
  const bool menu = !ado || ado->m_SceneName.empty();
  switch (GPSMarkerType) {
    case MarkerType::CityTiles:
      // A tile scene lets all city markers through here; RefreshCityTiles decides there by
      // priority and toggles.
      if (!control->ShowCityMarkerOnMap(*this) && !(ado && ado->tileManager)) {
        node()->SetActive(false);
        return false;
      }
      node()->SetActive(true);
      return true;
    case MarkerType::Disaster:
    case MarkerType::SignTileLoader: {
      const bool on = GPSMarkerType == MarkerType::Disaster ? IsOn(control->OptionsToggleDisasters)
                                                            : control->GlobeTileLoader;
      if (!on) {
        node()->SetActive(false);
        return false;
      }
      // In the menu the refresh stops without touching the node's activity.
      if (menu) return false;
      node()->SetActive(true);
      return true;
    }
    default:
      return true;
  }
}

void GPSMarker::UpdateMarker() {
  // The helpers called further down use goCylinder unchecked and rely on this test.
  if (!RotationCameraScript || !goCylinder) return;
  if (!PassesActivityGates()) return;
  Node* camera = CameraNode();
  Node* canvas = GPSCanvas ? GPSCanvas->node() : nullptr;
  if (!camera || !canvas) return;

  ApplicationData* ado = ADO.get();
  TileManager* tiles = ado ? ado->tileManager.get() : nullptr;
  float d = glm::length(canvas->position() - camera->position());
  // Applied before the distance is stored, so lastDistance holds the enlarged value: 0.2 is
  // treated as 4.
  if (tiles && tiles->ShowSphere3DModels) d *= 20;
  lastDistance = d;
  const float a = EffectiveDistance(GPSMarkerType, d);

  const RotatingCamera& orbit = *RotationCameraScript;
  // Where no rule decides, the label keeps its state: shown, or chosen by the last refresh and
  // hidden by the horizon since.
  Shown shown{true, canvas->activeSelf() || (hiddenByHorizon_ && labelWanted_)};
  // Nearer than 3 the label keeps its state, except for the two sign kinds that vanish. From 3 up
  // to MapSignDistance it is shown and turned to the camera. Beyond that only the pin remains.
  if (a < 3 || a > orbit.MapLineDistance) {
    const bool hideAll = (GPSMarkerType == MarkerType::SignHigh && a < 3) ||
                         (GPSMarkerType == MarkerType::Sign && a < 1);
    if (hideAll) shown = {false, false};
    if (a > orbit.MapLineDistance) shown.label = false;
  } else if (a < orbit.MapSignDistance) {
    shown.label = true;
    FaceCamera(*canvas);
    ApplyPlacement();
  } else {
    shown.label = false;
  }

  // Has to follow the distance rules, since it overrides the label choice they made.
  if (GPSMarkerType == MarkerType::Disaster || GPSMarkerType == MarkerType::SignTileLoader) {
    shown.label = true;
    FaceCamera(*canvas);
    if (GPSMarkerType == MarkerType::Disaster && ado)
      if (Text* text = LabelText()) text->text = "<b>" + ado->Loka(ASCIName) + "</b>";
  }
  // The next two kinds replace the whole pair, so the distance rules above have no effect on what
  // they show.
  if (GPSMarkerType == MarkerType::CityTiles) RefreshCityTiles(a, shown);
  if (GPSMarkerType == MarkerType::DataMarkerTile) RefreshDataMarker(a, shown);
  ShowAsChosen(shown, *canvas, *camera);
}

// ----- Markers behind the globe -----

bool GPSMarker::StandsOnGlobe() const {
  // The kinds that the placement turns onto the globe (the others hang below nodes that a tile
  // map or the scene places); in a tile scene no marker stands on the globe.
  const KindLayout* layout = LayoutOf(GPSMarkerType);
  // A pin position in the layout is what identifies a kind that stands on the globe.
  if (!layout || !layout->pinPosition) return false;
  const ApplicationData* ado = ADO.get();
  return !(ado && ado->tileManager);
}

bool GPSMarker::BehindHorizon(const Node& camera) const {
  if (!StandsOnGlobe()) return false;
  // Placement on the globe only turns the node, so its position serves as the globe's centre and
  // its up axis points to the marked place.
  const Vec3 centre = node()->position();
  const Vec3 eye = camera.position();
  if (BehindGlobeHorizon(centre, node()->up(), eye)) return true;
  // A pin standing on the ground also hides while its top, where the label sits, would show past
  // the rim near the limb; a satellite's sign hangs in the sky and may.
  const Node* canvas = GPSCanvas ? GPSCanvas->node() : nullptr;
  return canvas && GPSMarkerType != MarkerType::SignSat &&
         !SeenAgainstGlobe(centre, canvas->position(), eye);
}

void GPSMarker::ShowAsChosen(Shown shown, Node& canvas, const Node& camera) {
  const bool behind = BehindHorizon(camera);
  // The choice is saved only while hidden. When the marker is visible, the activity of the two
  // nodes is itself the record, and FollowHorizon reads it from there.
  if (behind) {
    pinWanted_ = shown.pin;
    labelWanted_ = shown.label;
  }
  goCylinder->SetActive(shown.pin && !behind);
  canvas.SetActive(shown.label && !behind);
  hiddenByHorizon_ = behind;
}

void GPSMarker::FollowHorizon() {
  Node* canvas = GPSCanvas ? GPSCanvas->node() : nullptr;
  const Node* camera = CameraNode();
  if (!goCylinder || !canvas || !camera) return;
  const bool behind = BehindHorizon(*camera);
  // Acts on a change only. Saving again while already hidden would record both parts as unwanted,
  // and the marker would not come back.
  if (behind == hiddenByHorizon_) return;
  if (behind) {
    pinWanted_ = goCylinder->activeSelf();
    labelWanted_ = canvas->activeSelf();
    goCylinder->SetActive(false);
    canvas->SetActive(false);
  } else {
    goCylinder->SetActive(pinWanted_);
    canvas->SetActive(labelWanted_);
  }
  hiddenByHorizon_ = behind;
}

void GPSMarker::RefreshCityTiles(float a, Shown& shown) {
  ApplicationData* ado = ADO.get();
  TileManager* tiles = ado ? ado->tileManager.get() : nullptr;
  GUIControl* control = ado ? ado->gc.get() : gc.get();
  bool allowed = PriorityAllows(Priority, a, tiles && node()->layer() == kTileLayer);
  if (allowed && tiles && control) {
    // Codes starting with P, such as "PPLA", follow the cities toggle. The rest, such as "MT" or
    // an empty code, follow the topography toggle.
    const bool place = !Text_Content2.empty() && Text_Content2.front() == 'P';
    if (!IsOn(control->OptionsToggleCitiesTiles) && place) allowed = false;
    if (!IsOn(control->OptionsToggleTopographyTiles) && !place) allowed = false;
  }
  shown = {allowed, allowed};
  // Must run before ApplyTileHeight, because it may fill in TileHight, and a height of 0 makes
  // that method return.
  FaceCityTiles();
  ApplyTileHeight();
}

void GPSMarker::FaceCityTiles() {
  ApplicationData* ado = ADO.get();
  const bool tileScene = ado && ado->tileManager;
  if (MarkerOnSphere && !tileScene) {
    node()->SetLocalRotation(Quat(1, 0, 0, 0));
  } else if (MarkerOnSphere) {
    const Node* p = node()->parent();
    const Node* great = p && p->parent() ? p->parent()->parent() : nullptr;
    // Three levels up is where markers of the global group find "StaticMarkersGlobal"; those keep
    // their transforms. Others on a sphere are laid on their side and shrunk.
    if (!great || great->name() != "StaticMarkersGlobal") {
      node()->SetLocalEulerAngles({0, 0, -90});
      node()->SetLocalScale(Vec3(0.08f));
      if (GPSCanvas) SetCanvasLocalPosition(*GPSCanvas->node(), {0, 1.6f, 0});
      goCylinder->SetLocalPosition({0, 0.5f, 0});
      goCylinder->SetLocalScale({0.02f, 1, 0.02f});
    }
    // Zero stands for a height not yet known, so a value already set is not overwritten.
    if (TileHight == 0 && SphereDataSource) TileHight = SphereDataSource->TileHight;
  } else {
    node()->SetLocalRotation(Quat(1, 0, 0, 0));
  }
  if (GPSCanvas) FaceCamera(*GPSCanvas->node());
}

void GPSMarker::ApplyTileHeight() {
  ApplicationData* ado = ADO.get();
  TileManager* tiles = ado ? ado->tileManager.get() : nullptr;
  Node* parent = node()->parent();
  // lastHightMulti is the scale last applied, so the parent is moved again only when HightScale
  // changes.
  if (!tiles || !parent || TileHight == 0 || lastHightMulti == tiles->HightScale) return;
  if (MarkerOnSphere) {
    const Vec3 at = parent->position();
    // On the terrain as the curved view bends it (the globe's radius 40, a tile unit of height
    // 1 / 7.5 of radius at factor 1), a little above it.
    const float radius = 40 + TileHight * tiles->HightScale / 7.5f + 0.005f * tiles->HightScale;
    // Only the distance from the origin changes, not the direction. TileHight 3 at scale 1 gives
    // 40 + 0.4 + 0.005 = 40.405. A parent at the origin has no direction to normalise and stays
    // put.
    if (glm::length(at) > 0) parent->SetPosition(glm::normalize(at) * radius);
  } else {
    const Vec3 p = parent->localPosition();
    parent->SetLocalPosition({p.x, TileHight * tiles->HightScale, p.z});
  }
  lastHightMulti = tiles->HightScale;
}

void GPSMarker::RefreshDataMarker(float a, Shown& shown) {
  // Data markers never show the pin, and show the label up to and including distance 5.
  shown = {false, a <= 5};
  node()->SetLocalRotation(Quat(1, 0, 0, 0));
  if (GPSCanvas) FaceCamera(*GPSCanvas->node());
  const Node* camera = CameraNode();
  if (GPSCanvas2 && camera) {
    Node* upright = GPSCanvas2->node();
    const Vec3 c = camera->position();
    // Aims at the camera's x and z but at the canvas's own height, so this canvas turns about the
    // vertical without tilting.
    upright->LookAt({c.x, upright->position().y, c.z}, kUp);
  }
}

// ----- Periodic tick -----

void GPSMarker::Tick() {
  // GPSString works as a one-time request: a text put there is converted on the next tick and then
  // cleared.
  if (!GPSString.empty()) ConvertGPSString();
  if (++Counter >= kTicksPerRefresh) {
    Counter = 0;
    UpdateMarker();
  }
  // Runs on each tick, not just on a refresh, so a marker crossing the horizon does not wait for
  // the counter.
  FollowHorizon();
}

void GPSMarker::ConvertGPSString() {
  const GpsStringForm form = NormaliseGpsString(GPSString);
  Log::Info(form.text);
  // Cleared before the conversion is tried, so an unreadable text is reported once and not on
  // every tick.
  GPSString.clear();
  if (const auto latLon = DmsLatLon(form.parts, form.south, form.east)) {
    LONLATFromGPSString = *latLon;
  } else {
    // Outside the degrees-minutes-seconds form: the previous result stays.
    Log::Error("GPSMarker " + node()->name() + ": \"" + form.text +
               "\" is no position in degrees, minutes and seconds");
  }
}

// Touches the object in steps of 64 bytes. It belongs before PrefetchParts, which has to read this
// object's members to find the addresses it fetches.
void GPSMarker::PrefetchSelf() const {
  const char* self = reinterpret_cast<const char*>(this);
  for (size_t offset = 0; offset < sizeof(GPSMarker); offset += 64)
    __builtin_prefetch(self + offset);
}

void GPSMarker::PrefetchParts() const {
  __builtin_prefetch(node());
  goCylinder.Prefetch();
  GPSCanvas.Prefetch();
}

// The horizon state, that is pinWanted_, labelWanted_ and hiddenByHorizon_, is not among the
// visited fields.
void GPSMarker::Fields(FieldVisitor& v) {
  VisitDeclaredRef<"ApplicationData">(v, "ADO", ADO);
  VisitDeclaredRef<"GUIControl">(v, "gc", gc);
  Visit(v, "Priority", Priority);
  Visit(v, "GPSCanvas", GPSCanvas);
  Visit(v, "GPSCanvas2", GPSCanvas2);
  Visit(v, "RotationCamera", RotationCamera);
  Visit(v, "RotationCameraScript", RotationCameraScript);
  Visit(v, "GPSString", GPSString);
  Visit(v, "LONLATFromGPSString", LONLATFromGPSString);
  Visit(v, "GPSLON", GPSLON);
  Visit(v, "GPSLAT", GPSLAT);
  Visit(v, "scalefactor", scalefactor);
  Visit(v, "goCylinder", goCylinder);
  Visit(v, "Text_Headline", Text_Headline);
  Visit(v, "Text_Content1", Text_Content1);
  Visit(v, "Text_Content2", Text_Content2);
  Visit(v, "Population", Population);
  Visit(v, "Elevation", Elevation);
  Visit(v, "DEM", DEM);
  Visit(v, "ASCIName", ASCIName);
  Visit(v, "TimeZoneString", TimeZoneString);
  Visit(v, "GPSMarkerType", GPSMarkerType);
  Visit(v, "Counter", Counter);
  Visit(v, "InitDone", InitDone);
  Visit(v, "TileHight", TileHight);
  Visit(v, "SphereDataSource", SphereDataSource);
  Visit(v, "MarkerOnSphere", MarkerOnSphere);
  Visit(v, "lastHightMulti", lastHightMulti);
  Visit(v, "lastDistance", lastDistance);
}

}  // namespace kst
