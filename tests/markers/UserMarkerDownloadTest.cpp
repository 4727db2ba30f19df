// Marker text loaded from an address, over a real HTTP server on 127.0.0.1 and from a file: what
// arrives becomes the field's text and the markers; a download that fails keeps the markers and
// the text the user has, and says so.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "markers/GPSMarker.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "support/UserDataPaths.h"

namespace kst::test {
namespace {

// Two well-formed lines, so a failing download has markers and text to lose. They end in plain
// line feeds, so the field's text can be compared with this constant unchanged.
constexpr const char* kKept = "1;2;Kept;;;TYPE_CITY\n3;4;Also kept;;;TYPE_SIGN\n";

class UserMarkerDownload {
 public:
  UserMarkerDownload() {
    ui.SetScreen(1280, 720);
    // Set before the scene loads. It is what ends the download in the stalled server case, where
    // no answer ever arrives.
    BuildSettings::Global().Set("MarkerImportTimeoutSeconds", "1");
    scene.Load();
  }
  ::testing::AssertionResult OpenOptions() {
    if (!scene.StartUp()) return ::testing::AssertionFailure() << "start-up did not end";
    if (auto r = ui.Tap(kButtonGlobe); !r) return r;
    return ui.Tap(kButtonOptions);
  }
  // Pastes the text and shows it, then pastes the address and loads it; true once the download
  // has ended one way or the other.
  ::testing::AssertionResult ShowThenLoad(const std::string& text, const std::string& url) {
    if (auto r = ui.Tap(kUserDataText); !r) return r;
    ui.Paste(text);
    if (auto r = ui.Tap(kUserDataShow); !r) return r;
    if (auto r = ui.Tap(kUserDataUrl); !r) return r;
    ui.Paste(url);
    // Taken after the Show step and just before the tap, because imports made by Show are counted
    // as well. Only a rise above this number means that the download has ended.
    const size_t before = Ended();
    if (auto r = ui.Tap(kUserDataFromUrl); !r) return r;
    if (!scene.RunUntil([&] { return Ended() > before; }))
      return ::testing::AssertionFailure() << "the download never ended";
    return ::testing::AssertionSuccess();
  }
  // Imports made plus downloads failed.
  static size_t Ended() {
    size_t n = 0;
    // A finished import is recognised by its log line, which needs both the prefix and the words "
    // markers from ". Each comparison yields a bool, so a matching line adds 1 and another line
    // adds 0.
    for (const std::string& line : Log::Lines())
      n += line.starts_with("User markers: ") && line.find(" markers from ") != line.npos;
    // Failures are counted too, so a wait on this number ends for a failed download as it does for
    // a good one. The tests then tell the two apart by what they check.
    for (const std::string& line : Log::ErrorLines())
      n += line.starts_with("User markers: could not load");
    return n;
  }
  std::vector<std::string> Headlines() const {
    std::vector<std::string> out;
    // Without a group the list is simply empty. Otherwise the headlines follow the order of the
    // child nodes, which the tests compare with the order of the lines.
    if (Node* group = ui.Find(kUserGroup))
      for (const auto& child : group->children())
        if (auto* m = child->GetComponent<GPSMarker>()) out.push_back(m->Text_Headline);
    return out;
  }
  std::string FieldText() const {
    return ui.Find(kUserDataText)->GetComponent<InputField>()->text();
  }
  std::string Status() const { return ui.Find(kUserDataStatus)->GetComponent<Text>()->text; }

  TestHttpServer server;  // outlives the scene and its downloads
  MainScene scene;
  // Built from scene, so it has to be declared after it. Members are destroyed in reverse order:
  // first ui, then scene, then server.
  ClickThrough ui{scene};
};

TEST(UserMarkerDownloadTest, TheReceivedTextBecomesTheFieldsTextAndItsMarkers) {
  UserMarkerDownload s;
  // The lines end in carriage return and line feed on purpose, and the first fills all six fields.
  s.server.SetRoute("/mine.txt",
                    {200, "10;20;From the server;a;b;TYPE_SIGN\r\n30;40;Second;;;TYPE_CITY\r\n"});
  ASSERT_TRUE(s.OpenOptions());
  ASSERT_TRUE(s.ShowThenLoad(kKept, s.server.Url("/mine.txt")));
  EXPECT_EQ(s.Headlines(), (std::vector<std::string>{"From the server", "Second"}));
  // The field holds line feeds alone although the server sent Windows line ends, so the text is
  // normalised on its way in.
  EXPECT_EQ(s.FieldText(), "10;20;From the server;a;b;TYPE_SIGN\n30;40;Second;;;TYPE_CITY\n");
  EXPECT_EQ(s.Status(), "2 markers shown");
  // Text and markers both come from a single request; fetching once for each would give 2 here.
  EXPECT_EQ(s.server.RequestCount("/mine.txt"), 1);
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

TEST(UserMarkerDownloadTest, AFileAddressLoadsTheFile) {
  TempDir dir;
  const std::string path = (dir.path() / "markers.txt").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the download reads the file.
  std::ofstream(path) << "5;6;From a file;;;TYPE_SIGNHIGH\n";
  UserMarkerDownload s;
  ASSERT_TRUE(s.OpenOptions());
  ASSERT_TRUE(s.ShowThenLoad(kKept, "file://" + path));
  EXPECT_EQ(s.Headlines(), std::vector<std::string>{"From a file"});
}

struct FailureCase {
  const char* name;
  TestHttpServer::Route route;
};

// The cases fail at different stages: a status that is no success, a body that breaks off, and no
// answer at all. The last two carry valid marker lines, so an import of partial data would show up
// as a headline such as "Half".
const FailureCase kFailures[] = {
    {"NotFound", {404, "no such file"}},
    {"ConnectionCutMidBody",
     {200, "9;9;Half;;;TYPE_CITY\n9;9;Never;;;TYPE_CITY\n",
      TestHttpServer::Behaviour::CloseMidBody}},
    {"ServerThatNeverAnswersTimesOut",
     {200, "9;9;Stalled;;;TYPE_CITY\n", TestHttpServer::Behaviour::Stall, 0}},
};

class UserMarkerDownloadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UserMarkerDownloadFailure, KeepsTheMarkersAndTheTextAndSaysWhy) {
  UserMarkerDownload s;
  s.server.SetRoute("/list.txt", GetParam().route);
  ASSERT_TRUE(s.OpenOptions());
  const std::string url = s.server.Url("/list.txt");
  // Success here means only that the download ended; for these routes it ends with a line in the
  // error log.
  ASSERT_TRUE(s.ShowThenLoad(kKept, url));
  // The markers are those that Show made from kKept, in the same order, with none from the served
  // body.
  EXPECT_EQ(s.Headlines(), (std::vector<std::string>{"Kept", "Also kept"}));
  EXPECT_EQ(s.FieldText(), kKept);
  // The user reads it below the buttons, in their language; the error log has one line.
  EXPECT_TRUE(s.ui.Shown(kUserDataStatus));
  EXPECT_TRUE(s.Status().starts_with("Loading failed (")) << s.Status();
  EXPECT_TRUE(s.Status().ends_with("Your markers are kept.")) << s.Status();
  // Asserted before the line is read, since front() needs a non-empty list. Exactly one line also
  // rules out a failure that is reported twice.
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  EXPECT_NE(Log::ErrorLines().front().find(url), std::string::npos) << Log::ErrorLines().front();
}

INSTANTIATE_TEST_SUITE_P(Faults, UserMarkerDownloadFailure, ::testing::ValuesIn(kFailures),
                         CaseName());

}  // namespace
}  // namespace kst::test
