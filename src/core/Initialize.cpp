// The start-up step that probes the content server and loads the bundle manifest.
#include <string>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/net/RequestDeadlines.h"
#include "platform/net/WebClient.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

constexpr float kManagerGoneCheckSeconds = 0.1f;
// The probe page is a short greeting; a server sending more is not the content server.
constexpr std::uint64_t kMaxProbePageBytes = 64 * 1024;

// The bundle folder of a web build: beside the page that runs it.
std::string WebBundleBase(const std::string& pageUrl) {
  if (pageUrl.empty()) return {};
  const size_t slash = pageUrl.rfind('/');
  return (slash == std::string::npos ? pageUrl : pageUrl.substr(0, slash)) + "/AssetBundles/";
}

}  // namespace

Task ApplicationData::Initialize(bool ClearCache) {
  const Environment& environment = Environment::Current();
  const bool webBuild = environment.platform() == RuntimePlatform::WebGL;

  // The probe: the page must arrive and hold the marker text. A failure is no error for the
  // user; it only makes the manifest come from the offline copy.
  if (webBuild) {
    CanReachServer = true;
  } else {
    auto request = std::shared_ptr<WebRequest>(WebClient::Current().Get(m_serverfile));
    request->SetLimits(PageRequestLimits(kMaxProbePageBytes));
    request->Send();
    co_await request;
    const std::string marker = BuildSettings::Global().GetString("ProbeMarkerText");
    if (!request->error().empty()) Log::Info(request->error());
    if (!request->error().empty() || request->text().find(marker) == std::string::npos) {
      m_ServerResult = request->error();
      Log::Info(m_ServerResult);
      CanReachServer = false;
    } else {
      CanReachServer = true;
    }
  }

  std::string base;
  if (webBuild) {
    base = WebBundleBase(environment.absoluteUrl());
    Log::Info(base);
  } else {
    base = BuildSettings::Global().GetString("ContentBaseUrl");
  }
  AssetBundleManager::SetSourceAssetBundleURL(base);

  // After a cache clearing the old manager node may still be on its way out.
  while (Engine::Get().Find(AssetBundleManager::kNodeName))
    co_await Seconds{kManagerGoneCheckSeconds};

  AssetBundleManager::ClearCache = ClearCache;
  if (auto operation = AssetBundleManager::Initialize()) co_await operation;
}

}  // namespace kst
