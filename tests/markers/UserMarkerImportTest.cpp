// The user's own markers as a person makes them: text typed or pasted into the options' marker
// field and shown with its button, the example, clearing, importing again, and a long list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markers/GPSMarker.h"
#include "markers/MarkerBatchImport.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "support/UserDataPaths.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// A marker as it should come out of a line. The line gives longitude first and latitude second,
// and the longitude is stored with its sign turned: "3;4;Six;;;TYPE_CITY" makes lat 4 and lonWest
// -3.
struct Expected {
  MarkerType kind;
  float lat;
  float lonWest;
  const char* headline;
};

class UserMarkerScene {
 public:
  UserMarkerScene() {
    ui.SetScreen(1280, 720);
    scene.Load();
  }
  // Into the globe view with the options open.
  ::testing::AssertionResult OpenOptions() {
    if (!scene.StartUp()) return ::testing::AssertionFailure() << "start-up did not end";
    if (auto r = ui.Tap(kButtonGlobe); !r) return r;
    return ui.Tap(kButtonOptions);
  }
  // Types or pastes the text into the marker field and shows it, as a person does.
  ::testing::AssertionResult ShowText(const std::string& text) {
    if (auto r = ui.Tap(kUserDataText); !r) return r;
    ui.Paste(text);
    return TapAndWait(kUserDataShow);
  }
  // Taps a button that imports, and waits until that import has made its markers.
  ::testing::AssertionResult TapAndWait(const char* button) {
    // Read before the tap, so an import that finishes within the tap itself still counts as a
    // rise.
    const size_t before = Imports();
    if (auto r = ui.Tap(button); !r) return r;
    if (!scene.RunUntil([&] { return Imports() > before; }))
      return ::testing::AssertionFailure() << "the import never ended";
    return ::testing::AssertionSuccess();
  }
  // Counts finished imports by their log lines, as the log is the one sign of an end that also
  // exists when an import makes no markers.
  static size_t Imports() {
    size_t n = 0;
    for (const std::string& line : Log::Lines())
      n += line.starts_with("User markers: ") && line.find(" markers from ") != line.npos;
    return n;
  }
  Node* Group() const { return ui.Find(kUserGroup); }
  // The pointers belong to the child nodes of the group. The next import or clearing replaces
  // those nodes, so tests fetch the list again after each step instead of keeping it.
  std::vector<GPSMarker*> Markers() const {
    std::vector<GPSMarker*> out;
    if (Node* group = Group())
      for (const auto& child : group->children())
        if (auto* m = child->GetComponent<GPSMarker>()) out.push_back(m);
    return out;
  }
  // Returns a reference, so the path has to lead to a node with an InputField; it is used once the
  // options are open.
  InputField& Field(const char* path) const { return *ui.Find(path)->GetComponent<InputField>(); }
  std::string Status() const { return ui.Find(kUserDataStatus)->GetComponent<Text>()->text; }

  ::testing::AssertionResult Has(const std::vector<Expected>& expected) const {
    const std::vector<GPSMarker*> markers = Markers();
    // Compared first, so that the loop below can index both lists with the same i.
    if (markers.size() != expected.size())
      return ::testing::AssertionFailure()
             << markers.size() << " markers instead of " << expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
      const GPSMarker& m = *markers[i];
      const Expected& e = expected[i];
      // Floats are compared exactly, which works because the expected coordinates are small whole
      // numbers. A zero longitude may be stored as -0 and still equals 0. The layer is part of the
      // check because the markers have to share the layer of their group, 5.
      if (m.GPSMarkerType != e.kind || m.GPSLAT != e.lat || m.GPSLON != e.lonWest ||
          m.Text_Headline != e.headline || m.node()->layer() != 5)
        return ::testing::AssertionFailure()
               << "marker " << i << ": kind " << static_cast<int>(m.GPSMarkerType) << " at "
               << m.GPSLAT << ", " << m.GPSLON << " \"" << m.Text_Headline << "\" layer "
               << m.node()->layer();
    }
    return ::testing::AssertionSuccess();
  }

  MainScene scene;
  ClickThrough ui{scene};
};

// ----- Lines of marker text and what they make -----

struct TextCase {
  const char* name;
  std::string text;
  std::vector<Expected> markers;
};

// Several cases pair a line that must be ignored with one that must be kept, so an importer that
// drops everything fails as well. In "1,5" the comma is skipped, which gives 15 and is stored as
// -15. " -1.5e1 " reads as -15 and is stored as 15. "NaN" is refused although number parsers
// commonly accept it. The last text has no line end after its final marker, which must still
// count.
const TextCase kTextCases[] = {
    {"SevenFieldsAreIgnoredEvenWithAKeyword",
     "1;2;Seven;b;c;TYPE_SIGN;extra\n3;4;Six;;;TYPE_CITY\n",
     {{MarkerType::City, 4, -3, "Six"}}},
    {"LowerCaseKeywordIsNotOne",
     "1;2;Lower;;;type_sign\n5;6;Upper;;;TYPE_SIGN\n",
     {{MarkerType::Sign, 6, -5, "Upper"}}},
    {"TrailingBlankAfterTheKeyword",
     "1;2;Blank;;;TYPE_SIGNHIGH \n7;8;Exact;;;TYPE_SIGNHIGH\n",
     {{MarkerType::SignHigh, 8, -7, "Exact"}}},
    {"DecimalCommaIsADigitGroupSeparator",
     "1,5;2;Comma;;;TYPE_CITY\n",
     {{MarkerType::City, 2, -15, "Comma"}}},
    {"SignsBlanksAndExponentsAreNumbers",
     " -1.5e1 ; +2 ;Exponent;;;TYPE_SIGNSAT\n",
     {{MarkerType::SignSat, 2, 15, "Exponent"}}},
    {"CoordinatesThatAreNoNumbersMakeNoMarker",
     "east;2;Word;;;TYPE_CITY\n1;NaN;Nan;;;TYPE_CITY\n0;0;Kept;;;TYPE_CITY\n",
     {{MarkerType::City, 0, 0, "Kept"}}},
    {"NotesAndBlankLinesBetweenMarkers",
     "My places\n\n10;20;First;;;TYPE_SIGN\n   \n-10;-20;Second;x;y;TYPE_SIGNSAT",
     {{MarkerType::Sign, 20, -10, "First"}, {MarkerType::SignSat, -20, 10, "Second"}}},
};

class UserMarkerText : public ::testing::TestWithParam<TextCase> {};

TEST_P(UserMarkerText, ShownWithTheButton) {
  UserMarkerScene s;
  ASSERT_TRUE(s.OpenOptions());
  ASSERT_TRUE(s.ShowText(GetParam().text));
  EXPECT_TRUE(s.Has(GetParam().markers));
  // The wording does not change with the number, so one marker reads "1 markers shown".
  EXPECT_EQ(s.Status(), std::to_string(GetParam().markers.size()) + " markers shown");
  EXPECT_TRUE(s.ui.Shown(kUserDataStatus));
  // Ignored lines are no errors, so the error log stays empty. The message after << is evaluated
  // only when the check fails, and then front() has a line to return.
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, UserMarkerText, ::testing::ValuesIn(kTextCases), CaseName());

// ----- The example, clearing, importing again -----

const std::vector<Expected> kExampleMarkers = {
    {MarkerType::City, 0, -0.0f, "TYPE_CITY"},
    {MarkerType::Sign, 0, -1, "TYPE_SIGN"},
    {MarkerType::SignHigh, 1, -0.0f, "TYPE_SIGNHIGH"},
    {MarkerType::SignSat, 1, -1, "TYPE_SIGNSAT"},
    {MarkerType::SignSat, 90, -0.0f, "North Pole"},
    {MarkerType::SignSat, -90, -0.0f, "South Pole"},
};

TEST(UserMarkers, TheExampleMakesSixMarkersAndOffersTheExampleFile) {
  UserMarkerScene s;
  ASSERT_TRUE(s.OpenOptions());
  ASSERT_TRUE(s.TapAndWait(kUserDataExample));
  // The markers must come in the order of the example's lines, as Has compares them index by
  // index.
  EXPECT_TRUE(s.Has(kExampleMarkers));
  EXPECT_EQ(s.Field(kUserDataText).text(), GUIControl::ExampleMarkerText());
  // The example marker file is a file of the content server folder, by default over file://.
  const std::string url = BuildSettings::Global().GetString("ExampleMarkerUrl");
  // Pressing the example button fills the address field as well, which is what lets the From URL
  // button below work without typing an address.
  EXPECT_EQ(s.Field(kUserDataUrl).text(), url);
  EXPECT_TRUE(url.starts_with("file://") && url.ends_with("/server/examples/markers.txt")) << url;
  // The group hangs below the globe markers, turned -88.75 degrees about the vertical axis.
  Node* group = s.Group();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->parent()->name(), "StaticMarkersGlobal");
  EXPECT_EQ(group->layer(), 5);
  const Vec3 angles = group->eulerAngles();
  // The angle is read back in the range from 0 to 360, so -88.75 appears as 271.25. The tolerance
  // covers rounding in the conversion from the stored rotation.
  EXPECT_NEAR(angles.y, 360 - 88.75f, 1e-3f);
  EXPECT_NEAR(angles.x, 0, 1e-3f);
  // The example file itself, loaded from its address, makes markers too.
  ASSERT_TRUE(s.TapAndWait(kUserDataFromUrl));
  // Eight, not fourteen: the file's markers take the place of the six from the example text.
  EXPECT_EQ(s.Markers().size(), 8u);
  EXPECT_EQ(s.Markers().front()->Text_Headline, "Eiffel Tower");
}

TEST(UserMarkers, ClearingLeavesAnEmptyGroupAndEmptyFields) {
  UserMarkerScene s;
  ASSERT_TRUE(s.OpenOptions());
  ASSERT_TRUE(s.TapAndWait(kUserDataExample));
  // Makes sure there is something to clear; otherwise the empty group below would prove nothing.
  ASSERT_EQ(s.Markers().size(), 6u);
  // TapAndWait returns success only when the count of imports rises, so clearing has to log an
  // import of its own, one that makes no markers.
  ASSERT_TRUE(s.TapAndWait(kUserDataClear));
  // The group itself stays after clearing, with no children, and it must exist before the next
  // lines use it.
  ASSERT_TRUE(s.Group());
  EXPECT_EQ(s.Group()->childCount(), 0u);
  EXPECT_EQ(s.Group()->parent()->name(), "StaticMarkersGlobal");
  EXPECT_EQ(s.Field(kUserDataText).text(), "");
  EXPECT_EQ(s.Field(kUserDataUrl).text(), "");
}

TEST(UserMarkers, ImportingTwiceReplacesInsteadOfAdding) {
  UserMarkerScene s;
  ASSERT_TRUE(s.OpenOptions());
  ASSERT_TRUE(s.ShowText("1;1;One;;;TYPE_CITY\n2;2;Two;;;TYPE_SIGN\n"));
  // The field still holds the same two lines, so this is a second import of identical text. Adding
  // instead of replacing would give four markers.
  ASSERT_TRUE(s.TapAndWait(kUserDataShow));
  EXPECT_EQ(s.Markers().size(), 2u);
  size_t groups = 0;
  // Counts by name among the siblings, because looking up the group by its path would not reveal a
  // second one with the same name.
  for (const auto& child : s.ui.Find("Root/StaticMarkersGlobal")->children())
    groups += child->name() == "MarkerGroupUser";
  EXPECT_EQ(groups, 1u);
}

TEST(UserMarkers, WindowsLineEndsMakeTheSameMarkersAndTheFieldShowsLineFeeds) {
  const std::string lf = "1;2;A;b;c;TYPE_SIGN\n3;4;B;;;TYPE_CITY\n5;6;C;;;TYPE_SIGNSAT\n";
  std::string crlf;
  // Builds the same text with every line feed preceded by a carriage return, so the two inputs
  // differ in nothing else.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::vector<Expected> expected = {{MarkerType::Sign, 2, -1, "A"},
                                          {MarkerType::City, 4, -3, "B"},
                                          {MarkerType::SignSat, 6, -5, "C"}};
  UserMarkerScene s;
  ASSERT_TRUE(s.OpenOptions());
  ASSERT_TRUE(s.ShowText(lf));
  EXPECT_TRUE(s.Has(expected));
  // Removes the first import, so that the markers checked next can come only from the second text.
  ASSERT_TRUE(s.TapAndWait(kUserDataClear));
  ASSERT_TRUE(s.ShowText(crlf));
  EXPECT_TRUE(s.Has(expected));
  // The keyword is the last field and must match exactly, so a carriage return left on the line
  // would cost the marker. The content field before it has to arrive unchanged too.
  EXPECT_EQ(s.Markers()[0]->Text_Content2, "c");
  EXPECT_EQ(s.Field(kUserDataText).text(), lf);
}

// A list of 100,000 lines is made a batch per frame: no frame makes more than a batch of markers,
// and the whole list arrives.
TEST(UserMarkers, ALongListArrivesInBatchesAcrossFrames) {
  std::string text;
  size_t markerLines = 0;
  for (int i = 0; i < 100000; ++i) {
    if (i % 50 == 0) {
      text += std::to_string(i % 360 - 180) + ";" + std::to_string(i % 170 - 85) + ";P" +
              std::to_string(i) + ";;;TYPE_CITY\n";
      ++markerLines;
    } else {
      text += "a note that is not a marker line\n";
    }
  }
  UserMarkerScene s;
  ASSERT_TRUE(s.OpenOptions());
  ASSERT_TRUE(s.ui.Tap(kUserDataText));
  s.ui.Paste(text);
  // Confirms that the field took the whole text. A cut at some length limit would otherwise look
  // like an import that lost markers.
  ASSERT_EQ(s.Field(kUserDataText).text().size(), text.size());
  // Tapped directly and not through TapAndWait, which would run the import to its end and hide the
  // single frames that this test measures.
  ASSERT_TRUE(s.ui.Tap(kUserDataShow, 0));
  // The frame of the tap makes the first batch.
  size_t last = s.Markers().size();
  EXPECT_LE(last, MarkerBatchImport::kMarkersPerFrame);
  int frames = 0;
  // Compares with zero, so it relies on the log holding no import line from before this tap. The
  // limit of 1,000 frames turns an import that never ends into a failed check below instead of a
  // hang.
  while (UserMarkerScene::Imports() == 0 && frames < 1000) {
    s.scene.Step();
    ++frames;
    const size_t now = s.Markers().size();
    // Both numbers are unsigned: should the count ever drop, the difference wraps to a huge value
    // and the check fails, as it should.
    EXPECT_LE(now - last, MarkerBatchImport::kMarkersPerFrame) << "frame " << frames;
    last = now;
  }
  EXPECT_EQ(s.Markers().size(), markerLines);
  // Lines that make no marker use up a frame's share of lines too, so the length of the text sets
  // a minimum number of frames, however few markers it holds.
  EXPECT_GE(frames, static_cast<int>(100000 / MarkerBatchImport::kLinesPerFrame));
}

}  // namespace
}  // namespace kst::test
