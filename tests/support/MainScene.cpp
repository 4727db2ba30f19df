/*
 * Prepares process-wide state for the headless main scene and drives its frames. The constructor
 * fills the global build settings, clock, screen and input and registers the frame hooks; a test
 * may then redirect content or change the environment, and Load() comes after that. StartUp(),
 * RunUntil() and LoadAndStartUp() are loops that advance through Step(). Because so much of the
 * state is global, two of these objects alive at once would overwrite each other's.
 */
#include "support/MainScene.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "core/BundlePlatform.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleBuilder.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/net/WebClient.h"
#include "platform/render/Screen.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "program/ProgramTables.h"
#include "support/OfflineFeed.h"

namespace kst::test {
namespace {

// Goes into both the served probe page and the ProbeMarkerText setting, so the two always match.
constexpr const char* kProbeMarker = "Der Server ist bereit!";

}  // namespace

// temp_ is declared before dataDir_, so its path exists when dataDir_ is built from it. The
// function given to LinuxDesktop answers nullopt for every name.
MainScene::MainScene()
    : dataDir_((temp_.path() / "data").string()),
      environment_(Environment::LinuxDesktop([](std::string_view) { return std::nullopt; })),
      previousEnvironment_(Environment::Current()) {
  std::filesystem::create_directories(dataDir_);
  environment_.SetDataPath(dataDir_);
  environment_.SetPersistentDataPath(dataDir_);
  environment_.SetStreamingAssetsPath((temp_.path() / "content").string());
  Log::Clear();
  // A fresh clock, uncapped as the program starts (a reset keeps the cap a start-up set).
  Clock::Current().Reset();
  Clock::Current().SetTargetFrameRate(0);
  AssetBundleManager::ResetState();
  SetUpProgramTables();
  BuildSettings& settings = BuildSettings::Global();
  // The settings are global, so values from an earlier test would otherwise carry over.
  settings.Clear();
  settings.Set("SourceContentDir", KST_SOURCE_CONTENT_DIR);
  settings.Set("BuildContentDir", KST_BUILD_CONTENT_DIR);
  settings.Set("DataDir", dataDir_);
  // The places and feed settings are set after this load, so they stand whatever the file holds
  // for them.
  settings.LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
  // Thousands of labels make every scene step slower and change nothing that most tests look
  // at: the world's places only where a test asks for them.
  worldPlacesFile_ = settings.GetString("GlobePlacesFile");
  // The file's own value was saved just above for UseWorldPlaces(); saving it after this line
  // would keep the small table instead.
  settings.Set("GlobePlacesFile",
               std::string(KST_SOURCE_CONTENT_DIR) + "/scenes/globe/places.json");
  // Tests never reach the public disaster feed; the ones about the feed point it elsewhere.
  settings.Set("DisasterFeedBaseUrl", OfflineFeedBaseUrl());
  Screen::SetSize(1280, 720);
  InputState::SetCurrent(InputState());
  // Deliver() runs before NextFrame(), so events queued since the last frame are part of this
  // frame's snapshot.
  engine_.AddFrameHook(Engine::HookPhase::BeginFrame, [this] {
    router_.Deliver();
    InputState::SetCurrent(input_.NextFrame());
  });
  // As in the program, web requests advance at the start of every frame.
  engine_.AddFrameHook(Engine::HookPhase::BeginFrame, [] { WebClient::Current().Poll(); });
}

// The body runs before the members go, so the engine still exists while the globals are reset.
// Build settings and screen size stay as they are; the next MainScene sets its own.
MainScene::~MainScene() {
  AssetBundleManager::ResetState();
  Environment::SetCurrent(previousEnvironment_);
  InputState::SetCurrent(InputState());
  Clock::Current().Reset();
}

void MainScene::Load() {
  // Done here and not in the constructor, so that changes made through environment() before Load()
  // count.
  Environment::SetCurrent(environment_);
  SceneFileLoader::RegisterScene("main", std::string(KST_SOURCE_CONTENT_DIR) + "/scenes/main.json");
  engine_.LoadScene("main");
}

void MainScene::UseWorldPlaces() {
  BuildSettings::Global().Set("GlobePlacesFile", worldPlacesFile_);
}

void MainScene::ServeNoBundles() {
  const std::string folder = BundlePlatform::GetPlatformForAssetBundles(environment_.platform());
  const std::filesystem::path base = temp_.path() / "no-bundles";
  std::filesystem::create_directories(base / folder);
  const std::vector<std::uint8_t> manifest = AssetBundleManifest().WriteBundle();
  // The manifest has the same name as its folder: for platform folder X it is no-bundles/X/X. The
  // stream is a temporary, so the file is closed when the statement ends.
  std::ofstream(base / folder / folder, std::ios::binary)
      .write(reinterpret_cast<const char*>(manifest.data()),
             static_cast<std::streamsize>(manifest.size()));
  BuildSettings::Global().Set("ContentBaseUrl", "file://" + base.string() + "/");
}

TestHttpServer* MainScene::ServeBundles(const std::filesystem::path& description,
                                        std::string& error) {
  const std::filesystem::path root = temp_.path() / "server";
  const std::filesystem::path bundles = root / "_assetbundles";
  const std::string folder = BundlePlatform::GetPlatformForAssetBundles(environment_.platform());
  // A failed build returns before any server starts or any setting changes.
  if (!BundleBuilder::Build(description, bundles / "globe2019" / folder, error)) return nullptr;
  std::ofstream(bundles / "index.html") << "<html><body>" << kProbeMarker << "</body></html>";
  // The scene owns the server. A later Serve call that succeeds replaces it, which stops this one
  // and leaves the returned pointer dangling.
  server_ = std::make_unique<TestHttpServer>(root);
  BuildSettings& settings = BuildSettings::Global();
  settings.Set("ProbePageUrl", server_->Url("/_assetbundles/index.html"));
  settings.Set("ProbeMarkerText", kProbeMarker);
  settings.Set("ContentBaseUrl", server_->Url("/_assetbundles/globe2019/"));
  return server_.get();
}

TestHttpServer& MainScene::ServeBuiltContent() {
  server_ =
      std::make_unique<TestHttpServer>(std::filesystem::path(KST_BUILD_CONTENT_DIR) / "server");
  BuildSettings::Global().Set("ContentServerRoot", server_->Url(""));
  return *server_;
}

// Steps at least one frame, even when the condition already holds. The 20 seconds are real time,
// checked before each frame, so a frame begun in time still counts if it ends late.
bool MainScene::RunUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    Step();
    if (condition()) return true;
    WebClient::Current().Wait(10);
  }
  return false;
}

bool MainScene::LoadAndStartUp() {
  Load();
  // Stops as soon as start-up is done; unlike StartUp(), it does not wait for the disaster feed.
  return RunUntil([] {
    const ApplicationData* ado = ApplicationData::GetADO();
    return ado && ado->startUpDone();
  });
}

// The first limit counts frames, not time: 100 frames are 3.3 seconds of engine time, with no
// network wait between them. The feed then gets RunUntil()'s own limit of 20 seconds.
bool MainScene::StartUp(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    const ApplicationData* ado = ApplicationData::GetADO();
    if (ado && ado->startUpDone())
      return !ado->disasterFeedLoading() || RunUntil([ado] { return !ado->disasterFeedLoading(); });
  }
  return false;
}

void MainScene::Step(int frames) {
  // The step is fixed, so 30 frames advance the engine by 0.99 s however long they really take.
  for (int i = 0; i < frames; ++i) engine_.Step(0.033f);
}

void MainScene::WriteSettings(const std::string& text) const {
  std::ofstream(settingsPath(), std::ios::binary) << text;
}

// A missing file reads as an empty string, just as an empty one does.
std::string MainScene::ReadSettings() const {
  std::ifstream in(settingsPath(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kst::test
