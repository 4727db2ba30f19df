// "DataLocateFind" on the real main scene: the globe view turns its camera over the typed point,
// region views move their cameras, and one device-position marker marks the point.
#include "ui/PositionSearch.h"

#include <cmath>

#include "DispatcherScene.h"
#include "globe/GlobeGeometry.h"
#include "globe/RotatingCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/scene/Scene.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

// Types coordinates into the position panel, sends the search command and checks where the camera
// and the marker end up, or which message refuses the text. The globe tests work out the place
// under the view's centre on their own, from a ray and the sphere, instead of asking the searched
// code. The region tests build small scenes with a flat or a curved camera set-up and run the same
// command there. A view has to be entered before a search is sent.
constexpr float kGlobeRadius = 40;

class PositionSearchScene : public DispatcherScene {
 protected:
  // The panel's messages come from the language files the program ships.
  PositionSearchScene() {
    scene.environment().SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) +
                                               "/StreamingAssets");
  }
  void Type(std::string_view latitude, std::string_view longitude) {
    gc().InputPositionLat->SetText(std::string(latitude));
    gc().InputPositionLon->SetText(std::string(longitude));
  }
  // Looks through every loaded scene, since the marker hangs below the globe in one view and is a
  // root node in another.
  std::vector<Node*> Markers() const {
    std::vector<Node*> out;
    for (Scene* s : Engine::Get().allScenes())
      for (const auto& root : s->roots()) CollectMarkers(root.get(), out);
    return out;
  }
  std::string Message() const { return gc().InputPositionMessage->text; }

 private:
  static void CollectMarkers(Node* node, std::vector<Node*>& out) {
    // The walk goes on below a match and takes inactive nodes too, so a leftover marker can't
    // escape the count.
    if (node->name() == PositionSearch::kMarkerName) out.push_back(node);
    for (size_t i = 0; i < node->childCount(); ++i) CollectMarkers(node->child(i), out);
  }
};

// Latitude and longitude of the globe surface under the centre of the active camera's view,
// worked back from the meshes' layout (docs/globe-content.md) in the globe node's frame.
std::optional<Vec2> PlaceUnderViewCentre(const ApplicationData& ado) {
  const Camera* camera = ado.ActiveCamera->GetComponent<Camera>();
  const Ray ray = camera->ViewportPointToRay({0.5f, 0.5f});
  const Vec3 centre = ado.GlobeBase->position();
  const Vec3 o = ray.origin - centre;
  // Solves |o + t·direction| = radius for t, with a direction of length one. From 100 units out,
  // looking straight at the centre, b is -100, disc is 10000 - (10000 - 1600) = 1600, and t is 100
  // - 40 = 60.
  const float b = glm::dot(o, ray.direction);
  const float disc = b * b - (glm::dot(o, o) - kGlobeRadius * kGlobeRadius);
  // A negative value means that the ray misses the globe, and its square root would be NaN.
  if (disc < 0) return std::nullopt;
  // The smaller root is the near side of the globe; the larger one would give the point on the far
  // side.
  const Vec3 hit = o + ray.direction * (-b - std::sqrt(disc));
  // Undoing the globe's turn brings the hit into the frame of its meshes. At length one, y is the
  // sine of the latitude.
  const Vec3 local = glm::inverse(ado.GlobeBase->rotation()) * glm::normalize(hit);
  const float latitude = glm::degrees(std::asin(local.y));
  // In the meshes' layout an angle of -1° is longitude 0, hence the added degree. It can push the
  // result past the date line: 179.5° becomes 180.5, which the next line turns into -179.5.
  float longitude = glm::degrees(std::atan2(local.z, local.x)) + 1;
  if (longitude > 180) longitude -= 360;
  return Vec2(latitude, longitude);
}

// The typed text and the expected numbers are kept apart, so that a decimal comma or an empty
// field can be a case.
struct GlobeCase {
  const char* name;
  const char* latitude;
  const char* longitude;
  float lat;
  float lon;
};

class GlobeSearch : public PositionSearchScene, public ::testing::WithParamInterface<GlobeCase> {};

TEST_P(GlobeSearch, TurnsTheCameraSoThePointIsUnderTheViewCentre) {
  const GlobeCase& c = GetParam();
  Start();
  Send("EnterGlobe2K");
  scene.Step(5);
  Send("DataLocate");
  ASSERT_TRUE(Shown("Root/CanvasInGameMenu/InputPositionPanel"));
  Type(c.latitude, c.longitude);
  Send("DataLocateFind");
  // The camera keeps its place over the following frames (its move's target is where it stands).
  scene.Step(10);
  EXPECT_FALSE(Shown("Root/CanvasInGameMenu/InputPositionPanel"));
  EXPECT_EQ(Message(), "");
  const auto under = PlaceUnderViewCentre(ado());
  ASSERT_TRUE(under);
  EXPECT_NEAR(under->x, c.lat, 0.05);
  // Longitude means nothing at a pole.
  if (std::fabs(c.lat) < 89) {
    // The remainder takes the short way round: 179.99 and -179.99 differ by 359.98, which becomes
    // -0.02. Without it the date line case could fail on a correct view.
    EXPECT_NEAR(std::remainder(under->y - c.lon, 360.0f), 0, 0.05);
  }
  // The marker: one, below the globe surface node, on the line from the centre to the point.
  const std::vector<Node*> markers = Markers();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->parent(), ado().GlobeBase.get());
  // Direction answers in the globe's own frame, so the globe's present rotation has to be applied
  // to get a world direction.
  const Vec3 d = ado().GlobeBase->rotation() * GlobeGeometry::Direction(c.lat, c.lon);
  EXPECT_LT(glm::distance(markers[0]->position(),
                          ado().GlobeBase->position() + d * PositionSearch::kMarkerDistance),
            1e-3f);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Points, GlobeSearch,
    ::testing::Values(GlobeCase{"Tokyo", "35.6895", "139.6917", 35.6895f, 139.6917f},
                      GlobeCase{"CommaDecimals", "48,5", "9,25", 48.5f, 9.25f},
                      GlobeCase{"Sydney", "-33.8688", "151.2093", -33.8688f, 151.2093f},
                      GlobeCase{"DateLine", "0", "-179.9", 0, -179.9f},
                      GlobeCase{"EmptyLatitudeIsZero", "", "-74", 0, -74},
                      GlobeCase{"NorthPole", "90", "0", 90, 0}),
    CaseName());

TEST_F(PositionSearchScene, ASecondSearchReplacesTheMarker) {
  Start();
  Send("EnterGlobe2K");
  Type("10", "20");
  Send("DataLocateFind");
  // The reference empties when its node is destroyed, which a plain pointer could not show.
  const Ref<Node> first = Markers().at(0);
  Type("-10", "-20");
  Send("DataLocateFind");
  EXPECT_FALSE(first);  // destroyed at once
  const std::vector<Node*> markers = Markers();
  ASSERT_EQ(markers.size(), 1u);
  const Vec3 d = ado().GlobeBase->rotation() * GlobeGeometry::Direction(-10, -20);
  // The globe's position is left out of the sum, so this check counts on the globe standing at the
  // origin.
  EXPECT_LT(glm::distance(markers[0]->position(), d * PositionSearch::kMarkerDistance), 1e-3f);
}

struct RefusedCase {
  const char* name;
  std::string latitude;
  std::string longitude;
  const char* message;
};

class RefusedText : public PositionSearchScene,
                    public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedText, SaysWhyAndMovesNothing) {
  const RefusedCase& c = GetParam();
  Start();
  Send("EnterGlobe2K");
  scene.Step(3);
  Send("DataLocate");
  Node* camera = ado().ActiveCamera.get();
  // Taken once the view has settled and the panel is open, so that only the search itself could
  // make a difference.
  const Vec3 before = camera->position();
  Type(c.latitude, c.longitude);
  Send("DataLocateFind");
  scene.Step(3);
  EXPECT_EQ(Message(), c.message);
  EXPECT_TRUE(Shown("Root/CanvasInGameMenu/InputPositionPanel"));
  EXPECT_LT(glm::distance(camera->position(), before), 1e-4f);
  EXPECT_EQ(Markers().size(), 0u);
  // A refused text is answered in the panel and is not logged as an error.
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedText,
    ::testing::Values(
        RefusedCase{"LatitudeBeyondNinety", "91", "", "The latitude must lie between -90 and 90."},
        RefusedCase{"LongitudeBeyond180", "0", "-180.5",
                    "The longitude must lie between -180 and 180."},
        RefusedCase{"NoNumber", "1e400", "3",
                    "“1e400” is not a number of degrees (for example 48.5 or -9.25)."},
        RefusedCase{"UnknownPlace", "abc", "",
                    "No place called “abc” is known; choose one of the suggestions."},
        RefusedCase{"BothEmpty", "", "",
                    "Type a latitude and a longitude, or the name of a place."},
        // The field keeps its first 200 characters: a number far beyond 90.
        RefusedCase{"TenThousandDigits", std::string(10000, '7'), "",
                    "The latitude must lie between -90 and 90."},
        RefusedCase{"TenThousandLetters", std::string(10000, 'x'), "",
                    "No place called “xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…” is known; choose "
                    "one of the suggestions."},
        RefusedCase{"LongTextIsQuotedShort", "5", std::string(60, 'x'),
                    "“xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…” is not a number of degrees (for "
                    "example 48.5 or -9.25)."}),
    CaseName());

// A region view stands in as the scene loader leaves it: the region's scene with its camera as
// the active camera, and the interface controller without the globe.
class RegionSearch : public PositionSearchScene {
 protected:
  void EnterRegion(bool curved) {
    Start();
    // The nodes are made while the scene loads, so they belong to the region's scene. The flag is
    // captured by value for that later call.
    Engine::Get().RegisterScene("RegionStandIn", [curved](Scene&) {
      Node::Create("CameraTarget");
      if (curved) {
        Node* rig = Node::Create("Center");
        Node* target = Node::Create("SphereCam", rig);
        // The camera hangs 60 units beyond this node, 40 + 60 = 100 from the rig's centre. Turning
        // the rig therefore swings the camera round at a constant distance.
        target->SetLocalPosition({40, 0, 0});
        Node* cam = Node::Create("SphereCamera", target);
        cam->SetLocalPosition({60, 0, 0});
        cam->AddComponent<Camera>();
        cam->AddComponent<RotatingCamera>()->CameraIsOnSphere = true;
      } else {
        Node* cam = Node::Create("Camera");
        // A start off the origin on each axis shows which parts a search replaces (x and z) and
        // which it keeps (the height of 25).
        cam->SetPosition({3, 25, -4});
        cam->AddComponent<Camera>();
        cam->AddComponent<RotatingCamera>()->CameraType = CamType::MapCamOrtho;
      }
    });
    Engine::Get().LoadScene("RegionStandIn");
    // The nodes can be looked up only after the scene has loaded.
    ado().ActiveCamera = Engine::Get().Find(curved ? "SphereCamera" : "Camera");
    ado().ActiveCameraTargetPoint = Engine::Get().Find("CameraTarget");
    gc().Globe = nullptr;
  }
  RotatingCamera& camera() const { return *ado().ActiveCamera->GetComponent<RotatingCamera>(); }
};

struct FlatCase {
  float lat;
  float lon;
  Vec3 point;
};

TEST_F(RegionSearch, TheFlatViewMovesItsCameraOverThePoint) {
  EnterRegion(false);
  // One degree is ten units, counted from 0.5°, 0.5° and with both signs reversed. Longitude gives
  // x and latitude gives z: for 1.25, -2 that is (0.5 + 2) × 10 = 25 and (0.5 - 1.25) × 10 = -7.5.
  const FlatCase cases[] = {
      {0.5f, 0.5f, {0, 0, 0}},  // the origin of a flat region view
      {0, 0, {5, 0, 5}},
      {1.25f, -2, {25, 0, -7.5f}},
  };
  for (const FlatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
    Type(std::to_string(c.lat), std::to_string(c.lon));
    Send("DataLocateFind");
    EXPECT_LT(glm::distance(ado().ActiveCameraTargetPoint->position(), c.point), 1e-4f);
    const Vec3 eye = ado().ActiveCamera->position();
    // The camera ends one unit further along z than the point, not exactly above it.
    EXPECT_LT(glm::distance(eye, Vec3(c.point.x, 25, c.point.z + 1)), 1e-4f);  // height kept
    // The camera's move must aim at the place where it already stands, or later frames would carry
    // it away again.
    EXPECT_LT(glm::distance(camera().TargetPosition, eye), 1e-4f);
    EXPECT_LT(glm::distance(camera().RotationPoint, c.point), 1e-4f);
    const std::vector<Node*> markers = Markers();
    // The cases share one scene, so a count of one also shows that the previous marker is gone.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_LT(glm::distance(markers[0]->position(), c.point + Vec3(0, 10, 0)), 1e-4f);
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(RegionSearch, TheCurvedViewTurnsItsRigOverThePoint) {
  EnterRegion(true);
  Type("46.5", "8");
  Send("DataLocateFind");
  const Quat over = GlobeGeometry::PlaceRotation(46.5f, 8);
  const Vec3 d = GlobeGeometry::Direction(46.5f, 8);
  Node* rig = Engine::Get().Find("Center");
  // Only the rig's x axis is compared, as the camera sits on it; a roll about that axis would not
  // be noticed here.
  EXPECT_LT(glm::distance(rig->rotation() * kRight, over * kRight), 1e-5f);
  // The camera rides the rig: 100 units out over the point.
  EXPECT_LT(glm::distance(ado().ActiveCamera->position(), d * 100.0f), 1e-3f);
  EXPECT_LT(glm::distance(camera().TargetPosition, ado().ActiveCamera->position()), 1e-4f);
  EXPECT_FLOAT_EQ(camera().GeoPosLat, 7);  // longitude − 1°, as the rig's angles are named
  EXPECT_FLOAT_EQ(camera().GeoPosLon, 46.5f);
  const std::vector<Node*> markers = Markers();
  ASSERT_EQ(markers.size(), 1u);
  Node* marker = markers[0];
  // With no globe in this view the marker is a root node, and its position is in world units.
  EXPECT_EQ(marker->parent(), nullptr);
  EXPECT_LT(glm::distance(marker->position(), d * PositionSearch::kCurvedMarkerDistance), 1e-3f);
  EXPECT_LT(glm::distance(camera().RotationPoint, marker->position()), 1e-4f);
  // A cosine above 0.9999 allows for about 0.8 degrees of error.
  EXPECT_GT(glm::dot(marker->forward(), -d), 0.9999f);  // it faces the centre
  const auto* projector = marker->GetComponentInChildren<Projector>();
  ASSERT_NE(projector, nullptr);
  EXPECT_FLOAT_EQ(projector->orthographicSize, PositionSearch::kCurvedProjectorSize);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(RegionSearch, TheWebMapOpensTheOverlaysPoint) {
  EnterRegion(false);
  // The overlay's text holds the latitude on its first line and the longitude on the second. Both
  // reach the address with six decimals, so 8.5 becomes 8.500000.
  gc().OverlayPosMarkerText->text = "47.123456\n8.5";
  Send("OpenGoogleEarth");
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_NE(Opened()[0].find("/maps/@?api=1&map_action=map&center=47.123456,8.500000&zoom=13"
                             "&basemap=terrain"),
            std::string::npos)
      << Opened()[0];
  EXPECT_EQ(EventNames(), std::vector<std::string>{"OpenGoogleEarth"});
}

}  // namespace
}  // namespace kst::test
