// Turning and zooming the globe as a person does in the window: presses away from where the
// pointer last was (every touch on a touch screen), quick drags that take a frame or two, a drag
// far past the pole, and key taps shorter than a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GlobeViewWalk.h"
#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Node.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

class GlobeInputWalk : public GlobeViewWalk {
 protected:
  void SetUp() override {
    GlobeViewWalk::SetUp();
    if (HasFatalFailure()) return;
    camera = ado->GlobalCamera.get();
    ASSERT_NE(camera, nullptr);
    scene.Step(5);
  }

  Node& Cam() const { return *camera->node(); }
  // Degrees round the globe's axis, and up from its equator, of the camera's place.
  float Heading() const { return std::atan2(Cam().position().x, Cam().position().z) * kRad2Deg; }
  float Elevation() const { return std::asin(glm::normalize(Cam().position()).y) * kRad2Deg; }
  static float Turned(float from, float to) { return std::remainder(to - from, 360.0f); }

  // A drag as a quick hand makes it: the pointer jumps to `from` and presses there, reaches `to`
  // in `frames` frames and lets go.
  void QuickDrag(Vec2 from, Vec2 to, int frames) {
    scene.Queue(PointerMoved{from});
    scene.Queue(MouseButtonChanged{0, true});
    scene.Step();
    for (int i = 1; i <= frames; ++i) {
      scene.Queue(PointerMoved{from + (to - from) * (float(i) / float(frames))});
      scene.Step();
    }
    scene.Queue(MouseButtonChanged{0, false});
    scene.Step(3);
  }

  RotatingCamera* camera = nullptr;
};

TEST_F(GlobeInputWalk, APressAwayFromThePointerTurnsNothing) {
  scene.PointAt({1200, 650});
  scene.Step();
  const Vec3 before = Cam().position();
  ui.TapAt({80, 360});  // the pointer jumps 1120 pixels and presses there
  EXPECT_LT(glm::distance(Cam().position(), before), 1e-3f);
  ui.TapAt({1200, 100});
  EXPECT_LT(glm::distance(Cam().position(), before), 1e-3f);
}

// Drags to the right turn the globe the same way each time, however quick, from wherever the
// pointer was before.
TEST_F(GlobeInputWalk, QuickDragsTurnTheWayTheyGo) {
  struct Drag {
    Vec2 from, to;
    int frames;
  };
  const std::vector<Drag> drags = {
      {{400, 360}, {700, 360}, 1},
      {{400, 360}, {700, 360}, 1},  // back to the start of the last one, with a jump
      {{300, 200}, {900, 200}, 2},
      {{500, 500}, {800, 500}, 1},
  };
  float firstTurn = 0;
  for (const Drag& drag : drags) {
    const float heading = Heading();
    QuickDrag(drag.from, drag.to, drag.frames);
    const float turned = Turned(heading, Heading());
    if (firstTurn == 0) firstTurn = turned;
    EXPECT_GT(std::abs(turned), 1) << "the drag turned the globe";
    EXPECT_GT(turned * firstTurn, 0) << "every drag to the right turns the same way";
  }
}

// A drag far upward in one frame stops the camera short of the pole instead of carrying it over:
// it stays upright, and the next drag to the right turns as drags to the right did before.
TEST_F(GlobeInputWalk, ADragFarPastThePoleStopsAtTheLimit) {
  const float heading = Heading();
  QuickDrag({640, 300}, {900, 300}, 2);
  const float rightTurn = Turned(heading, Heading());
  ASSERT_GT(std::abs(rightTurn), 1);
  for (const float dy : {700.0f, -700.0f}) {
    QuickDrag({640, 360 - dy / 2}, {640, 360 + dy / 2}, 1);
    EXPECT_LE(std::abs(Elevation()), 85.5f);
    EXPECT_GT(glm::dot(Cam().up(), kUp), 0) << "the camera is upright";
    const float before = Heading();
    QuickDrag({640, 300}, {900, 300}, 2);
    EXPECT_GT(Turned(before, Heading()) * rightTurn, 0) << "a drag to the right after " << dy;
  }
}

// Keys tapped for less than a frame (down and up between two frames) still act.
TEST_F(GlobeInputWalk, AKeyTapShorterThanAFrameActs) {
  const float distance = glm::length(Cam().position());
  scene.Queue(KeyChanged{Key::Equals, true});
  scene.Queue(KeyChanged{Key::Equals, false});
  scene.Step(2);
  EXPECT_LT(glm::length(Cam().position()), distance - 0.5f) << "\"=\" zooms in";
  const float heading = Heading();
  scene.Queue(KeyChanged{Key::LeftArrow, true});
  scene.Queue(KeyChanged{Key::LeftArrow, false});
  scene.Step(2);
  EXPECT_GT(std::abs(Turned(heading, Heading())), 0.1f) << "the arrow key turns";
}

}  // namespace
}  // namespace kst::test
