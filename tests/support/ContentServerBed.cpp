/*
 * Builds bundles into a temporary folder, serves that folder over HTTP and steps an engine that
 * loads from it. The global BuildSettings link the two sides: they hold the addresses the program
 * asks for, so they must point at the wanted server before StartRun copies the probe address into
 * the scene. Step and RunUntil then drive the engine, whose frame hook polls the web client. The
 * current web client, the environment and the settings are process-wide, so two beds alive
 * together would disturb each other.
 */
#include "support/ContentServerBed.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/bundle/FileBytes.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "program/ProgramTables.h"
#include "support/ProcessRun.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRootScene = R"({"nodes": [{
  "name": "Root", "persistent": true, "children": [{
    "name": "ADO", "components": [
      {"type": "ApplicationData", "enabled": false, "fields": {"m_serverfile": "${probe}"}},
      {"type": "GUIControl", "enabled": false}]}]}]})";

// Replaces only the first match and returns the text unchanged when `from` is absent; kRootScene
// holds ${probe} once, so one pass is enough.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

ContentServerBed::ContentServerBed()
    : sources_(temp_ / "sources"),
      serverRoot_(temp_ / "server"),
      persistentDir_(temp_ / "data"),
      environment_(Environment::LinuxDesktop([](std::string_view) { return std::nullopt; })),
      previousEnvironment_(Environment::Current()) {
  Log::SetEcho(false);
  fs::create_directories(sources_);
  // This also creates _assetbundles, which the index page below needs because ofstream makes no
  // folders.
  fs::create_directories(bundleDir());
  fs::create_directories(persistentDir_);
  std::ofstream(serverRoot_ / "_assetbundles/index.html")
      << "<html><body><p>" << kMarkerText << "</p></body></html>\n";
  server_ = std::make_unique<TestHttpServer>(serverRoot_);
  environment_.SetDataPath(persistentDir_.string());
  environment_.SetPersistentDataPath(persistentDir_.string());
  WebClient::SetCurrent(&client_);
  SetUpProgramTables();
  // Comes last because the addresses are taken from server_, which has to exist by then.
  UseServer();
}

ContentServerBed::~ContentServerBed() {
  // The engine goes first, while the web client and the environment it ran with are still current.
  EndRun();
  if (deadSocket_ >= 0) ::close(deadSocket_);
  WebClient::SetCurrent(nullptr);
  Environment::SetCurrent(previousEnvironment_);
  BuildSettings::Global().Clear();
  Log::SetEcho(true);
}

void ContentServerBed::WriteSource(const std::string& relativePath, std::string_view text) {
  const fs::path path = sources_ / relativePath;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ContentServerBed::Build(std::string_view description, bool merge) {
  // The description lies beside the files of WriteSource, so asset paths relative to it find them;
  // a second Build overwrites it.
  WriteSource("description.json", description);
  return BuildFile(sources_ / "description.json", merge);
}

std::string ContentServerBed::BuildFile(const fs::path& description, bool merge) {
  std::vector<std::string> args{"build"};
  if (merge) args.push_back("--merge");
  args.push_back(description.string());
  args.push_back(bundleDir().string());
  ProcessRun run = ProcessRun::Of(KST_BUNDLE_EXE, args, temp_.path());
  if (run.status == 0) return {};
  // A failure with nothing on stderr still returns text, because callers read an empty string as
  // success.
  return run.err.empty() ? "kestrane-bundle failed" : run.err;
}

fs::path ContentServerBed::bundleDir() const {
  // The folder stays Linux whatever platform StartRun is given.
  return serverRoot_ / "_assetbundles/globe2019/Linux";
}

std::vector<std::uint8_t> ContentServerBed::BundleBytes(const std::string& name) const {
  std::vector<std::uint8_t> bytes;
  std::string error;
  ReadFileBytes(bundleDir() / name, bytes, error, std::uint64_t{1} << 30);
  return bytes;
}

void ContentServerBed::WriteBundleBytes(const std::string& name,
                                        const std::vector<std::uint8_t>& bytes) {
  std::string error;
  WriteFileBytes(bundleDir() / name, bytes, error);
}

std::string ContentServerBed::BundlePath(const std::string& name) {
  return "/_assetbundles/globe2019/Linux/" + name;
}

std::string ContentServerBed::BundleUrl(const std::string& name) const {
  return server_->Url(BundlePath(name));
}

void ContentServerBed::UseServer() {
  BuildSettings& settings = BuildSettings::Global();
  // Drops what UseDeadServer or UseProgramSettings left behind, so the bed can switch back to its
  // live server between runs.
  settings.Clear();
  settings.Set("ProbePageUrl", server_->Url("/_assetbundles/index.html"));
  settings.Set("ProbeMarkerText", std::string(kMarkerText));
  settings.Set("ContentBaseUrl", server_->Url("/_assetbundles/globe2019/"));
}

void ContentServerBed::UseDeadServer() {
  // A port held by a socket that never listens: connections to it are refused, and no other
  // test can take it meanwhile.
  if (deadSocket_ < 0) {
    deadSocket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reports
    // it. The socket stays open until the destructor, so later calls reuse that port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(deadSocket_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(deadSocket_, reinterpret_cast<sockaddr*>(&address), &length);
    deadPort_ = ntohs(address.sin_port);
  }
  const std::string dead = "http://127.0.0.1:" + std::to_string(deadPort_);
  BuildSettings& settings = BuildSettings::Global();
  // Nothing is cleared here: only the two addresses change, and the marker text stays as it was.
  settings.Set("ProbePageUrl", dead + "/_assetbundles/index.html");
  settings.Set("ContentBaseUrl", dead + "/_assetbundles/globe2019/");
}

void ContentServerBed::UseProgramSettings() {
  BuildSettings& settings = BuildSettings::Global();
  settings.Clear();
  settings.Set("SourceContentDir", KST_SOURCE_CONTENT_DIR);
  settings.Set("BuildContentDir", KST_BUILD_CONTENT_DIR);
  settings.Set("DataDir", persistentDir_.string());
  settings.LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
}

void ContentServerBed::EndRun() {
  AssetBundleManager::ResetState();
  engine_.reset();
  // Both pointed at components of the engine just destroyed.
  ado_ = nullptr;
  gui_ = nullptr;
}

void ContentServerBed::StartRun(RuntimePlatform platform) {
  EndRun();
  Log::Clear();
  environment_.SetPlatform(platform);
  Environment::SetCurrent(environment_);
  Clock::Current().Reset();
  engine_ = std::make_unique<Engine>();
  // Polling at the start of a frame lets Step alone serve the network, without the wait that
  // RunUntil adds.
  engine_->AddFrameHook(Engine::HookPhase::BeginFrame, [this] { client_.Poll(); });
  // The address is fixed for the run at this point: calling UseDeadServer later changes the
  // setting but not the m_serverfile already loaded.
  const std::string probe = BuildSettings::Global().GetString("ProbePageUrl");
  SceneFileLoader().LoadText(Replace(std::string(kRootScene), "${probe}", probe), "bed.json");
  Node* node = engine_->Find("ADO");
  ado_ = node->GetComponent<ApplicationData>();
  gui_ = node->GetComponent<GUIControl>();
}

void ContentServerBed::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(0.033f);
}

// The condition is tested before the first frame, so one that already holds costs no step, and
// again after each frame, so success skips the wait. The limit is real time, not engine time: 20
// frames advance the engine by 0.66 s however long they take. It is checked between frames, so a
// slow frame can overrun it.
bool ContentServerBed::RunUntilImpl(const std::function<bool()>& condition, double maxSeconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine_->Step(0.033f);
    if (condition()) return true;
    client_.Wait(5);
  }
}

bool ContentServerBed::InitializeManager(bool clearCache) {
  TaskHandle task = ado_->StartTask(ado_->Initialize(clearCache));
  // True means the task ended, not that the content loaded; false means the default 20 seconds ran
  // out first.
  return RunUntil([&] { return task->IsDone(); });
}

}  // namespace kst::test
