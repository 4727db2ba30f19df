// The region markers of the globe as a person sees them: in every frame of quick drags, a marker
// whose pin or icon shows stands on the side of the globe that the camera sees, with the globe
// behind the top of its pin, so that nothing sticks out past the rim, not even for the frame in
// which the camera moved; and the markers that the catalogue made while the main menu showed come
// up in the view at once, before any tap.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GlobeViewWalk.h"
#include "markers/GPSMarker.h"
#include "markers/GlobeHorizon.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr const char* kGroup = "Root/StaticMarkersGlobal/MarkerGroupTiles";
constexpr size_t kRegions = 110;

// What a person sees of a marker from the eye: whether its pin or icon shows, and whether the
// whole pin stands in front of the globe (its foot on the near side, the globe behind its top).
struct Sight {
  bool shows;
  bool inFront;
};

Sight SightOf(const GPSMarker& m, const Vec3& eye) {
  const Node& icon = *m.GPSCanvas->node();
  const Vec3 centre = m.node()->position();
  return {m.goCylinder->activeInHierarchy() || icon.activeInHierarchy(),
          !BehindGlobeHorizon(centre, m.node()->up(), eye) &&
              SeenAgainstGlobe(centre, icon.position(), eye)};
}

// The main menu at its start, with the catalogue read while it shows: its markers wait there,
// hidden.
class RegionMarkersWalk : public ContentMenuWalk {
 protected:
  void SetUp() override {
    ContentMenuWalk::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(scene.RunUntil([&] { return Group() && Group()->childCount() >= kRegions; }));
    scene.Step(3);
    ASSERT_TRUE(ui.InMainMenu());
  }

  Node* Group() const { return ui.Find(kGroup); }

  // With no tap in the view: what faces the camera shows whole (icon and pin), the rest not at all.
  void ExpectWhatFacesTheCameraShowsWhole() const {
    const Vec3 eye = ado->ActiveCamera->position();
    int facing = 0;
    for (GPSMarker* m : Group()->GetComponentsInChildren<GPSMarker>(true)) {
      const Sight sight = SightOf(*m, eye);
      const std::string name = m->node()->name();
      EXPECT_EQ(sight.shows, sight.inFront) << name;
      if (!sight.inFront) continue;
      ++facing;
      EXPECT_TRUE(m->GPSCanvas->node()->activeInHierarchy()) << name << ": its icon";
      EXPECT_TRUE(m->goCylinder->activeInHierarchy()) << name << ": its pin";
    }
    EXPECT_GE(facing, 5) << "the view faces region markers";
  }

  // Checks the frame that has just run; counts the markers shown and the ones whose state changed.
  void CheckFrame() {
    const Vec3 eye = ado->ActiveCamera->position();
    for (GPSMarker* m : Group()->GetComponentsInChildren<GPSMarker>(false)) {
      const Sight sight = SightOf(*m, eye);
      bool& before = shown[m->node()->name()];
      if (sight.shows != before) ++changes;
      before = sight.shows;
      if (!sight.shows) continue;
      ++seen;
      EXPECT_TRUE(sight.inFront) << m->node()->name() << " shows past the rim in frame " << frame;
    }
  }

  // A drag as a quick hand makes it, checked frame by frame: the pointer presses at `from`,
  // reaches `to` in `frames` frames and lets go, and the globe coasts on for a few frames.
  void QuickDrag(Vec2 from, Vec2 to, int frames) {
    scene.Queue(PointerMoved{from});
    scene.Queue(MouseButtonChanged{0, true});
    Step();
    for (int i = 1; i <= frames; ++i) {
      scene.Queue(PointerMoved{from + (to - from) * (float(i) / float(frames))});
      Step();
    }
    scene.Queue(MouseButtonChanged{0, false});
    for (int i = 0; i < 5; ++i) Step();
  }

  void Step() {
    scene.Step();
    ++frame;
    CheckFrame();
  }

  std::map<std::string, bool> shown;
  int seen = 0;
  int changes = 0;
  int frame = 0;
};

TEST_F(RegionMarkersWalk, NoMarkerShowsPastTheRimInAnyFrameOfQuickDrags) {
  ASSERT_TRUE(OpenViewFromMenu(scene, ui, {"ButtonGlobe"}));
  scene.Step(3);
  CheckFrame();
  ASSERT_GT(seen, 0) << "region markers show in the globe view";
  changes = 0;
  struct Drag {
    Vec2 from, to;
    int frames;
  };
  constexpr Drag kDrags[] = {
      {{300, 360}, {1000, 360}, 1}, {{300, 300}, {1000, 420}, 2}, {{1000, 360}, {300, 360}, 1},
      {{640, 200}, {640, 560}, 1},  {{640, 560}, {640, 200}, 2},  {{200, 400}, {1100, 300}, 1},
      {{1100, 500}, {200, 500}, 3}, {{500, 600}, {900, 150}, 1},
  };
  for (const Drag& drag : kDrags) QuickDrag(drag.from, drag.to, drag.frames);
  EXPECT_GT(changes, 10) << "the drags turned markers round the rim";
}

TEST_F(RegionMarkersWalk, MarkersOfTheMenuShowAtOnceWhenTheGlobeButtonOpensTheView) {
  ASSERT_TRUE(OpenViewFromMenu(scene, ui, {"ButtonGlobe"}));
  scene.Step(2);
  ExpectWhatFacesTheCameraShowsWhole();
}

// As the command line's `--command EnterGlobe2K` opens it: no pointer at all.
TEST_F(RegionMarkersWalk, MarkersOfTheMenuShowAtOnceWhenACommandOpensTheView) {
  ado->gc->GUICommand("EnterGlobe2K");
  ASSERT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.InGlobeView()); }));
  scene.Step(2);
  ExpectWhatFacesTheCameraShowsWhole();
}

}  // namespace
}  // namespace kst::test
