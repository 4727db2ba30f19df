// The language loader on every platform: which files it reads, how (directly or through web
// requests, one at a time), what it logs, and which language it selects.
#include "localization/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "localization/Languages.h"
#include "localization/LokaTestScene.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/net/CurlWebClient.h"
#include "platform/net/FakeWebClient.h"
#include "platform/serial/LocalizationFixtures.h"
#include "platform/ui/Text.h"
#include "support/TestHttpServer.h"

namespace kst::test {
namespace {

// These are positions in LokaHT and in kLanguages, which share the order DE, EN, ES, FR, PT, IT.
constexpr int kGerman = 0;
constexpr int kEnglish = 1;
constexpr int kFrench = 3;
constexpr int kItalian = 5;

// Installs a web client as the current one for the lifetime of the object.
class CurrentWebClient {
 public:
  // Keeps only a pointer, so the client must outlive this object: declare the client first. The
  // destructor sets the current client to null rather than to the previous one, so nested objects
  // would leave the outer client uninstalled.
  explicit CurrentWebClient(WebClient& client) { WebClient::SetCurrent(&client); }
  ~CurrentWebClient() { WebClient::SetCurrent(nullptr); }
};

// The language codes the six slots hold (from their "APP_LANGUAGE" text), "-" for an empty one.
std::vector<std::string> SlotCodes(const ApplicationData& ado) {
  // Reading each table's own code shows that a file landed in the right slot, not merely that the
  // slot is filled. A table without "APP_LANGUAGE" makes at() throw.
  std::vector<std::string> codes;
  for (const auto& slot : ado.LokaHT) codes.push_back(slot ? slot->at("APP_LANGUAGE") : "-");
  return codes;
}

const std::vector<std::string> kAllSix = {"DE", "EN", "ES", "FR", "PT", "IT"};

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  return ReadFileBytes(path);
}

// The addresses a fetching loader asks for, in table order.
std::vector<std::string> Addresses(const std::string& base, bool webPaths) {
  // The paths start with a slash, so the base must not end in one. webPath also contains the
  // StreamingAssets folder, because the web build starts from the data path.
  std::vector<std::string> out;
  for (const Language& language : kLanguages)
    out.push_back(base + std::string(webPaths ? language.webPath : language.path));
  return out;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(LocalizationLoad, PlatformsThatReadTheFilesDirectlyHaveAllSixAndEnglishAtOnce) {
  for (RuntimePlatform platform : {RuntimePlatform::IPhone, RuntimePlatform::WindowsPlayer,
                                   RuntimePlatform::OSXPlayer, RuntimePlatform::Linux}) {
    SCOPED_TRACE(std::string(Environment::PlatformName(platform)));
    LokaTestScene scene(platform);
    WriteLanguageFiles(scene.streamingAssets());
    // The fake client is there to catch any request: direct reading must send none. No frame is
    // stepped either, so everything checked below has happened by the time LoadDB returns.
    FakeWebClient web;
    CurrentWebClient current(web);
    scene.loader().LoadDB();
    EXPECT_EQ(SlotCodes(scene.ado()), kAllSix);
    EXPECT_EQ(scene.ado().language, kEnglish);
    EXPECT_EQ(scene.ado().SelectedLanguage, "EN");
    EXPECT_EQ(scene.ado().Loka("APP_GREETING", "Kim"), "EN hello Kim");
    EXPECT_TRUE(web.sentUrls().empty());
    EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
  }
}

TEST(LocalizationLoad, TheWindowsEditorReadsNoFile) {
  LokaTestScene scene(RuntimePlatform::WindowsEditor);
  WriteLanguageFiles(scene.streamingAssets());
  FakeWebClient web;
  CurrentWebClient current(web);
  // Starting from French shows that English is really selected and is not just the value left from
  // before.
  scene.ado().language = kFrench;
  scene.loader().LoadDB();
  // A few frames give a load that was only started, not finished, the chance to show itself.
  scene.Step(3);
  EXPECT_EQ(SlotCodes(scene.ado()), std::vector<std::string>(6, "-"));
  EXPECT_EQ(scene.ado().language, kEnglish);
  EXPECT_TRUE(web.sentUrls().empty());
  EXPECT_EQ(scene.ado().Loka("APP_LANGUAGE"), "[APP_LANGUAGE]");
}

TEST(LocalizationLoad, AMissingFileLeavesItsSlotEmptySilently) {
  LokaTestScene scene(RuntimePlatform::Linux);
  // The second argument lists the languages whose files are left out.
  WriteLanguageFiles(scene.streamingAssets(), {kItalian});
  scene.loader().LoadDB();
  EXPECT_EQ(SlotCodes(scene.ado()), (std::vector<std::string>{"DE", "EN", "ES", "FR", "PT", "-"}));
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
  // Selecting a language with an empty slot is allowed: the index moves there and each lookup
  // returns its id in brackets, with or without an argument.
  scene.ado().SetLanguage("IT");
  EXPECT_EQ(scene.ado().Loka("APP_LANGUAGE"), "[APP_LANGUAGE]");
  EXPECT_EQ(scene.ado().Loka("APP_GREETING", "x"), "[APP_GREETING]");
}

TEST(LocalizationLoad, AWrongKeyLeavesEverySlotEmptyWithOneErrorLinePerFile) {
  LokaTestScene scene(RuntimePlatform::Linux);
  WriteLanguageFiles(scene.streamingAssets());
  // The files stay intact and only the key differs. A failure must not end the loop over the
  // files, hence six error lines in table order.
  BuildSettings::Global().Set("LokaKey1", "ABCDEFGH");
  scene.loader().LoadDB();
  EXPECT_EQ(scene.loader().LokaKey1, "ABCDEFGH");  // taken from the settings before reading
  EXPECT_EQ(SlotCodes(scene.ado()), std::vector<std::string>(6, "-"));
  ASSERT_EQ(Log::ErrorLines().size(), 6u) << ::testing::PrintToString(Log::ErrorLines());
  for (size_t i = 0; i < kLanguages.size(); ++i)
    EXPECT_NE(Log::ErrorLines()[i].find(std::string(kLanguages[i].path)), std::string::npos)
        << Log::ErrorLines()[i];
}

TEST(LocalizationLoad, TheWrongKeyFixtureGivesAnErrorLineAndAnEmptySlot) {
  LokaTestScene scene(RuntimePlatform::Linux);
  WriteLanguageFiles(scene.streamingAssets());
  const auto french = scene.streamingAssets() / "loka" / "loka.fr.crypt";
  std::filesystem::copy_file(LocalizationFixtureDir() / "wrongkey.crypt", french,
                             std::filesystem::copy_options::overwrite_existing);
  scene.loader().LoadDB();
  EXPECT_EQ(SlotCodes(scene.ado()), (std::vector<std::string>{"DE", "EN", "ES", "-", "PT", "IT"}));
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  // The line names the file first and then the reason, here the padding found after decrypting
  // with a key that does not fit.
  EXPECT_NE(Log::ErrorLines()[0].find(french.string() + ": "), std::string::npos)
      << Log::ErrorLines()[0];
  EXPECT_NE(Log::ErrorLines()[0].find("padding"), std::string::npos) << Log::ErrorLines()[0];
}

TEST(LocalizationLoad, AnEmptySelectedLanguageBecomesGermanBeforeLoadingStarts) {
  LokaTestScene scene(RuntimePlatform::WebGL);
  scene.environment().SetDataPath("http://example.test/app");
  scene.ApplyEnvironment();
  FakeWebClient web;
  CurrentWebClient current(web);
  // Without an answer the first request stays pending, so the values below are those set before
  // loading. The web build also selects German at the end, and a finished load would hide the
  // difference.
  web.SetAutoComplete(false);
  scene.ado().SelectedLanguage = "";
  // The index disagrees with the empty code on purpose: both must change, the code to "DE" and the
  // index to 0.
  scene.ado().language = kFrench;
  scene.loader().LoadDB();
  EXPECT_EQ(scene.ado().SelectedLanguage, "DE");
  EXPECT_EQ(scene.ado().language, kGerman);
  EXPECT_EQ(web.sentUrls().size(), 1u);  // the loading has only begun
}

TEST(LocalizationLoad, ASelectedLanguageIsKeptUntilTheLoaderSelectsItsOwn) {
  LokaTestScene other(RuntimePlatform::WindowsEditor);
  other.ado().SelectedLanguage = "PT";
  other.ado().language = 4;
  Node* label = other.AddLabel("Label", "APP_LANGUAGE");
  // The tables are filled by hand because this platform reads no files. LoadDB must leave them in
  // place, or the label could not show "EN" afterwards.
  other.FillTables();
  other.Step();
  other.loader().LoadDB();  // reads nothing, then selects English
  EXPECT_EQ(other.ado().SelectedLanguage, "EN");
  EXPECT_EQ(other.TextOf(label).text, "EN");
}

// The fetching loaders, through the in-process web client: one request at a time in table order.
struct FetchCase {
  RuntimePlatform platform;
  const char* base;
  // True means that the base is the data path and the addresses use webPath; false means that the
  // base is the streaming assets path and the addresses use path.
  bool webPaths;
  int finalLanguage;
};
// The two cases end on different languages, and neither is French, which the test below sets
// halfway through.
const FetchCase kFetchCases[] = {
    {RuntimePlatform::Android, "jar:file:///data/app/kestrane.apk!/assets", false, kEnglish},
    {RuntimePlatform::WebGL, "https://example.test/kestrane", true, kGerman},
};

// The base must be set before ApplyEnvironment, which comes last here. The scene is held by
// pointer so that the function can hand it over and FetchBed can own it.
std::unique_ptr<LokaTestScene> FetchScene(const FetchCase& c) {
  auto scene = std::make_unique<LokaTestScene>(c.platform);
  if (c.webPaths)
    scene->environment().SetDataPath(c.base);
  else
    scene->environment().SetStreamingAssetsPath(c.base);
  scene->ApplyEnvironment();
  return scene;
}

// A scene of the case with the language files, whose fake web answers each file's address with
// the file.
struct FetchBed {
  // Members are initialised in the order of their declaration, so the scene exists before the
  // addresses, and the fake client is already installed when the body runs.
  explicit FetchBed(const FetchCase& c)
      : scene(FetchScene(c)), addresses(Addresses(c.base, c.webPaths)) {
    // The files are written only to obtain their bytes. The loader asks for the addresses, so each
    // file's content is registered again as the answer to its address.
    WriteLanguageFiles(scene->streamingAssets());
    for (size_t i = 0; i < kLanguages.size(); ++i)
      web.Respond(addresses[i],
                  FileBytes(scene->streamingAssets().string() + std::string(kLanguages[i].path)));
  }
  std::unique_ptr<LokaTestScene> scene;
  const std::vector<std::string> addresses;
  FakeWebClient web;
  // Declared after the client, so it is destroyed before it and no pointer to a dead client stays
  // installed.
  CurrentWebClient current{web};
};

TEST(LocalizationFetch, FilesArriveOneAfterAnotherAndTheLastSelectsTheLanguage) {
  for (const FetchCase& c : kFetchCases) {
    SCOPED_TRACE(std::string(Environment::PlatformName(c.platform)));
    FetchBed bed(c);

    bed.scene->loader().LoadDB();
    // LoadDB returns with the first request sent and nothing loaded.
    EXPECT_EQ(bed.web.sentUrls(), std::vector<std::string>{bed.addresses[0]});
    EXPECT_EQ(SlotCodes(bed.scene->ado()), std::vector<std::string>(6, "-"));
    // Android already has English selected while its files are still on the way.
    if (c.platform == RuntimePlatform::Android) {
      EXPECT_EQ(bed.scene->ado().language, kEnglish);
    }

    size_t maxInFlight = 0;
    for (int frame = 0; frame < 12; ++frame) {
      // The count is taken before each step, when the request sent by the previous one is still
      // open. Both zero and two would fail the check for exactly 1 below.
      maxInFlight = std::max(maxInFlight, bed.web.inFlight());
      // Set before the third step, this must be overwritten once the last file has been handled.
      if (frame == 2) bed.scene->ado().language = kFrench;  // the final selection overrides this
      bed.scene->Step();
    }
    EXPECT_EQ(maxInFlight, 1u);
    EXPECT_EQ(bed.web.sentUrls(), bed.addresses);
    EXPECT_EQ(SlotCodes(bed.scene->ado()), kAllSix);
    EXPECT_EQ(bed.scene->ado().language, c.finalLanguage);
    EXPECT_EQ(bed.scene->ado().SelectedLanguage,
              kLanguages[static_cast<size_t>(c.finalLanguage)].code);
    EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});

    const auto& lines = Log::Lines();
    if (c.webPaths) {
      // The web build logs every address before asking for it.
      for (const auto& address : bed.addresses) EXPECT_TRUE(Contains(lines, address)) << address;
      EXPECT_FALSE(Contains(lines, "DONE: " + bed.addresses[0]));
    } else {
      // Android logs an address only with "DONE: " in front, after the fetch, so the bare address
      // must not appear as a line of its own.
      EXPECT_TRUE(Contains(lines, "DONE: " + bed.addresses[0]));
      EXPECT_FALSE(Contains(lines, bed.addresses[1]));
    }
  }
}

TEST(LocalizationFetch, AFailedOrUndecryptableFileLeavesItsSlotEmptyAndTheNextIsFetched) {
  for (const FetchCase& c : kFetchCases) {
    SCOPED_TRACE(std::string(Environment::PlatformName(c.platform)));
    FetchBed bed(c);
    // These answers replace the good ones that FetchBed registered. One file fails in transport
    // and the other arrives whole but cannot be decrypted, so both kinds of failure are covered in
    // one run.
    bed.web.Respond(bed.addresses[kFrench], std::string_view("gone"), 404);
    bed.web.Respond(bed.addresses[kItalian], ReadFixture("wrongkey.crypt"));

    bed.scene->loader().LoadDB();
    bed.scene->Step(12);
    EXPECT_EQ(bed.web.sentUrls(), bed.addresses);
    EXPECT_EQ(SlotCodes(bed.scene->ado()),
              (std::vector<std::string>{"DE", "EN", "ES", "-", "PT", "-"}));
    EXPECT_EQ(bed.scene->ado().language, c.finalLanguage);
    // The errors come in table order, French before Italian, because the files are fetched one at
    // a time.
    ASSERT_EQ(Log::ErrorLines().size(), 2u) << ::testing::PrintToString(Log::ErrorLines());
    EXPECT_EQ(Log::ErrorLines()[0],
              "Localization: cannot fetch " + bed.addresses[kFrench] + ": HTTP/1.1 404 Not Found");
    // Fetched content has no file path, so the message speaks of a byte array instead.
    EXPECT_NE(Log::ErrorLines()[1].find("from a byte array: "), std::string::npos);
  }
}

TEST(LocalizationFetch, StoppingTheLoadersTasksEndsTheLoadingWithItsRequest) {
  auto scene = FetchScene(kFetchCases[0]);
  FakeWebClient web;
  CurrentWebClient current(web);
  web.SetAutoComplete(false);
  scene->loader().LoadDB();
  EXPECT_EQ(web.inFlight(), 1u);
  // Stopping must also drop the open request, not only the task that waits for it. The steps
  // afterwards show that no second address is asked for.
  scene->loader().StopAllTasks();
  EXPECT_EQ(web.inFlight(), 0u);
  scene->Step(3);
  EXPECT_EQ(web.sentUrls().size(), 1u);
}

// The same two loaders against a real HTTP server on 127.0.0.1 through libcurl.
TEST(LocalizationFetch, BothLoadersReadTheFilesFromARealServer) {
  TempDir served;
  WriteLanguageFiles(served.path() / "StreamingAssets");
  // One server handles both platforms, so its request counts add up: each file has been asked for
  // once after Android and twice after WebGL.
  TestHttpServer server(served.path());
  for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::WebGL}) {
    SCOPED_TRACE(std::string(Environment::PlatformName(platform)));
    LokaTestScene scene(platform);
    if (platform == RuntimePlatform::Android)
      scene.environment().SetStreamingAssetsPath(server.Url("/StreamingAssets"));
    else
      scene.environment().SetDataPath(server.Url(""));
    scene.ApplyEnvironment();
    CurlWebClient curl;
    CurrentWebClient current(curl);
    scene.loader().LoadDB();
    // Real transfers take an unknown number of frames, so the loop runs until all six slots hold
    // their own code. The limit of 2000 rounds turns a stalled load into a failed check instead of
    // an endless test.
    for (int round = 0; round < 2000 && SlotCodes(scene.ado()) != kAllSix; ++round) {
      // Waiting on the client first gives the transfers time to progress; the step then lets the
      // loader take the result and send the next request.
      curl.Wait(20);
      scene.Step();
    }
    EXPECT_EQ(SlotCodes(scene.ado()), kAllSix);
    // Each file once per loader.
    for (const Language& language : kLanguages)
      EXPECT_EQ(server.RequestCount("/StreamingAssets" + std::string(language.path)),
                platform == RuntimePlatform::Android ? 1 : 2);
    EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kst::test
