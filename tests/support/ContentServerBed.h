#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env/Environment.h"
#include "platform/net/CurlWebClient.h"
#include "platform/scene/Engine.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace kst {
class ApplicationData;
class GUIControl;
}  // namespace kst

namespace kst::test {

// A content server and the program's side of it, for tests of the bundle manager: a content
// folder in a temporary directory (the probe page _assetbundles/index.html holding the marker
// text, and bundles built by the kestrane-bundle tool into _assetbundles/globe2019/Linux/),
// served over HTTP on 127.0.0.1, and "runs" of the program: each run is a fresh engine with a
// persistent root holding "ADO" (application state and interface controller, their own
// per-frame routines switched off so that only what the test starts runs), the bundle manager's
// state reset, the real web client, and one persistent data directory shared by all runs (so the
// download cache and the offline manifest copy carry over from one run to the next).
class ContentServerBed {
 public:
  static constexpr std::string_view kMarkerText = "Der Server ist bereit!";

  ContentServerBed();
  ~ContentServerBed();
  ContentServerBed(const ContentServerBed&) = delete;
  ContentServerBed& operator=(const ContentServerBed&) = delete;

  // Writes a file of the bundle sources (relative to the sources folder).
  void WriteSource(const std::string& relativePath, std::string_view text);
  // Runs `kestrane-bundle build` on the source description text; returns the tool's stderr
  // (empty on success).
  std::string Build(std::string_view description, bool merge = false);
  // The same for a description file elsewhere (its asset files relative to it).
  std::string BuildFile(const std::filesystem::path& description, bool merge = false);
  const std::filesystem::path& serverRoot() const { return serverRoot_; }
  std::filesystem::path bundleDir() const;
  std::vector<std::uint8_t> BundleBytes(const std::string& name) const;
  void WriteBundleBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);

  TestHttpServer& server() { return *server_; }
  // "/_assetbundles/globe2019/Linux/" + name: the path a bundle is requested at.
  static std::string BundlePath(const std::string& name);
  std::string BundleUrl(const std::string& name) const;
  // Points the build settings at the server (the probe page, the marker text, the folder).
  void UseServer();
  // Points the build settings at an address where nothing listens.
  void UseDeadServer();
  // The program's own build settings (content/build-settings.json with the build's content
  // folder): the content server is the build's folder, reached through file:// addresses.
  void UseProgramSettings();

  // Starts a new run (ending the one before).
  void StartRun(RuntimePlatform platform = RuntimePlatform::Linux);
  Engine& engine() { return *engine_; }
  ApplicationData& ado() { return *ado_; }
  GUIControl& gui() { return *gui_; }
  Environment& environment() { return environment_; }
  const std::filesystem::path& persistentDir() const { return persistentDir_; }
  CurlWebClient& client() { return client_; }

  // Steps frames of 33 ms, waiting for the network between them, until condition() holds.
  // Returns whether it did; the limit only keeps a broken test from hanging.
  template <typename Condition>
  bool RunUntil(Condition condition, double maxSeconds = 20) {
    return RunUntilImpl([&] { return static_cast<bool>(condition()); }, maxSeconds);
  }
  void Step(int frames = 1);
  // Runs ApplicationData::Initialize(clearCache) to its end.
  bool InitializeManager(bool clearCache = false);

 private:
  bool RunUntilImpl(const std::function<bool()>& condition, double maxSeconds);
  void EndRun();

  TempDir temp_;
  std::filesystem::path sources_, serverRoot_, persistentDir_;
  std::unique_ptr<TestHttpServer> server_;
  CurlWebClient client_;
  Environment environment_;
  Environment previousEnvironment_;
  std::unique_ptr<Engine> engine_;
  ApplicationData* ado_ = nullptr;
  GUIControl* gui_ = nullptr;
  int deadSocket_ = -1;
  int deadPort_ = 0;
};

}  // namespace kst::test
