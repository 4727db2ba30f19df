// The catalogue loader over the real main scene with catalogues written to a temporary folder:
// 20 lines a frame, Windows line ends, and lines that make no marker or a marker without a picture.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr std::string_view kTestPrefix = "GPSMarker_TileLoader_Zz";

// Runs the loader in a started main scene that already holds the 110 regions. Load starts a second
// run on a small catalogue of the test's own, and TestMarkers picks out what that run added.
class CatalogueLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GlobeContent::Available())
      GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
    // The program's pictures and catalogue: start-up loads the 110 regions first.
    scene.environment().SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) +
                                               "/StreamingAssets");
    // The content path has to be set before this call, because start-up reads the catalogue from
    // it.
    ASSERT_TRUE(scene.LoadAndStartUp());
    ado = ApplicationData::GetADO();
    // Waits until the marker parent exists, so a test's own load does not start before it.
    ASSERT_TRUE(scene.RunUntil([&] { return ado->MarkerParent.get() != nullptr; }));
  }

  // Starts the loader on a catalogue of this text.
  void Load(const std::string& text) {
    const std::string path = scene.dataDir() + "/TileMaps.csv";
    // Binary mode keeps "\r\n" and "\n" exactly as given. The stream is a temporary, so the file
    // is written and closed before the loader starts on the next line.
    std::ofstream(path, std::ios::binary) << text;
    ado->StartTask(ado->LoadMarker("file://" + path));
  }

  // The markers of the test's lines, in the group's order.
  std::vector<GPSMarker*> TestMarkers() const {
    std::vector<GPSMarker*> out;
    Node* group = Engine::Get().Find("MarkerGroupTiles");
    // No group yet counts as no markers, so a test may poll this on each frame.
    if (!group) return out;
    // The "Zz" in the prefix keeps the real regions out of the result, as they sit in the same
    // group.
    for (const auto& child : group->children())
      if (child->name().starts_with(kTestPrefix)) out.push_back(child->GetComponent<GPSMarker>());
    return out;
  }

  MainScene scene;
  ApplicationData* ado = nullptr;
};

std::string Catalogue(int lines, const char* lineEnd) {
  std::string text = std::string("longitude,latitude,key,picture,level") + lineEnd;
  for (int i = 1; i <= lines; ++i)
    text += std::to_string(i) + ".5,-" + std::to_string(i % 60) + ".25,Zz" + std::to_string(i) +
            "," + std::to_string(i % 110) + ",loader_grandcanyon" + lineEnd;
  return text;
}

TEST_F(CatalogueLoad, FortyFiveLinesTakeThreeFramesOfAtMostTwentyLines) {
  Load(Catalogue(45, "\n"));
  // The markers made by each frame's part, from the frame the catalogue arrives in on.
  std::vector<size_t> counts;
  // Stops when all 45 markers are there, or after 30 frames, so a loader that hangs fails the
  // comparison below and does not block the run.
  for (int frame = 0; frame < 30 && (counts.empty() || counts.back() < 45); ++frame) {
    const std::vector<GPSMarker*> made = TestMarkers();
    // A count is noted when it changes, so frames spent waiting for the catalogue leave no entry.
    if (!made.empty() && (counts.empty() || counts.back() != made.size()))
      counts.push_back(made.size());
    // Each frame's part ends with the marker list rebuilt: it holds every marker made so far.
    ASSERT_TRUE(ado->MarkerList);
    // A set of the listed markers, so that each made marker can be looked up directly.
    std::set<const GPSMarker*> listed;
    for (const Ref<GPSMarker>& m : *ado->MarkerList) listed.insert(m.get());
    for (const GPSMarker* m : made)
      EXPECT_TRUE(listed.count(m)) << m->node()->name() << " after " << made.size() << " lines";
    scene.Step();
  }
  // The header uses up one of the first frame's 20 lines, which leaves 19 markers. The second
  // frame adds 20, making 39, and the third adds the last 6.
  EXPECT_EQ(counts, (std::vector<size_t>{19, 39, 45}));
}

// The level is the last field of a line, so a carriage return that was not removed would end up in
// the level and in the key made from it.
TEST_F(CatalogueLoad, WindowsLineEndsGiveTheSameLevelsAndIds) {
  Load(Catalogue(3, "\r\n"));
  ASSERT_TRUE(scene.RunUntil([&] { return TestMarkers().size() == 3; }));
  for (GPSMarker* m : TestMarkers()) {
    EXPECT_EQ(m->Text_Content2, "loader_grandcanyon");
    EXPECT_EQ(m->ASCIName, "LOADER_GRANDCANYON");
    EXPECT_EQ(m->Text_Headline, ado->Loka("LOADER_GRANDCANYON"));
    EXPECT_EQ(m->Text_Content1.find('\r'), std::string::npos);
  }
  EXPECT_EQ(TestMarkers()[0]->node()->name(), "GPSMarker_TileLoader_Zz1");
}

// A line can make a marker and still have no picture, so the two results are kept apart.
struct LineCase {
  const char* name;
  const char* line;
  bool makesMarker;
  bool hasPicture;  // when its panel opens
};

// Too few fields or an unreadable coordinate costs the whole marker. A picture number that is out
// of range, negative or not a number costs just the picture.
constexpr LineCase kLines[] = {
    {"valid", "14,37.5,Zz1,1,loader_sizilien", true, true},
    {"extra fields ignored", "14,37.5,Zz1,1,loader_sizilien,more,fields", true, true},
    {"four fields", "14,37.5,Zz1,1", false, false},
    {"blank", "", false, false},
    {"longitude not a number", "east,37.5,Zz1,1,loader_sizilien", false, false},
    {"latitude not a number", "14,,Zz1,1,loader_sizilien", false, false},
    {"picture out of range", "14,37.5,Zz1,999,loader_sizilien", true, false},
    {"picture negative", "14,37.5,Zz1,-1,loader_sizilien", true, false},
    {"picture not a number", "14,37.5,Zz1,one,loader_sizilien", true, false},
};

class CatalogueLine : public CatalogueLoad, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CatalogueLine, MakesAMarkerOrNoneAndNeverStopsTheOthers) {
  const LineCase& c = GetParam();
  // The case's line stands between the header and a good line. Once the good line's marker Zz2
  // exists, the loader is past the case's line, so the count is final: 2 if that line made a
  // marker, 1 if not.
  Load(std::string("header\n") + c.line + "\n-112,36,Zz2,25,loader_grandcanyon\n");
  ASSERT_TRUE(scene.RunUntil([&] {
    for (GPSMarker* m : TestMarkers())
      if (m->node()->name() == "GPSMarker_TileLoader_Zz2") return true;
    return false;
  })) << "the line after it made no marker";
  const std::vector<GPSMarker*> markers = TestMarkers();
  ASSERT_EQ(markers.size(), c.makesMarker ? 2u : 1u);
  if (!c.makesMarker) return;
  GUIControl& gc = *ado->gc;
  // The picture is chosen when the panel opens, so a bad picture number shows here and not while
  // loading.
  gc.ShowTileInfo(markers[0]);
  EXPECT_TRUE(gc.PanelTileLoaderInfo->activeSelf());
  EXPECT_EQ(gc.TileLoaderImage->sprite != nullptr, c.hasPicture);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueLine, ::testing::ValuesIn(kLines), CaseName());

TEST_F(CatalogueLoad, AMissingCatalogueMakesNoMarkerAndStillRebuildsTheLists) {
  const size_t before = Engine::Get().Find("MarkerGroupTiles")->childCount();
  // Emptied first, so that a value appearing again can come from the rebuild at the end of the
  // failed load and not from start-up.
  ado->MarkerList.reset();
  ado->StartTask(ado->LoadMarker("file://" + scene.dataDir() + "/NoSuchFile.csv"));
  ASSERT_TRUE(scene.RunUntil([&] { return ado->MarkerList.has_value(); }));
  EXPECT_EQ(Engine::Get().Find("MarkerGroupTiles")->childCount(), before);
}

}  // namespace
}  // namespace kst::test
